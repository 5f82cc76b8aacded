#pragma once
// Reading the shipped content files as plain JSON: an object by name anywhere
// in a tree, and the fields of one of its components.
#include <nlohmann/json.hpp>

#include <string>

namespace test_support {

// The first object under `node` (or `node` itself) with this name, or null.
inline const nlohmann::json* FindByName(const nlohmann::json& node, const std::string& name) {
  if (node.value("name", "") == name) return &node;
  if (node.contains("children"))
    for (const nlohmann::json& child : node["children"])
      if (const nlohmann::json* hit = FindByName(child, name)) return hit;
  return nullptr;
}

// The fields of the object's first component of this type (an empty object
// when it sets none), or null when it has no such component.
inline const nlohmann::json* ComponentFields(const nlohmann::json& node, const std::string& type) {
  static const nlohmann::json kNoFields = nlohmann::json::object();
  if (node.contains("components"))
    for (const nlohmann::json& c : node["components"])
      if (c.value("type", "") == type) return c.contains("fields") ? &c["fields"] : &kNoFields;
  return nullptr;
}

}  // namespace test_support
