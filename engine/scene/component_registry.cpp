/*
 * Keeps one table from type name to factory, shared by registration, lookup and the name listing,
 * which comes out sorted.
 */
#include "engine/scene/component_registry.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
  // Built on the first call, so registering works however early it runs; std::less<> lets Find
  // search by string_view without building a string.
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> table;
  return table;
}

}  // namespace

void ComponentRegistry::Register(std::string_view typeName, Factory factory) {
  Factories()[std::string(typeName)] = factory;
}

ComponentRegistry::Factory ComponentRegistry::Find(std::string_view typeName) {
  auto& t = Factories();
  auto it = t.find(typeName);
  return it == t.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [name, f] : Factories()) out.push_back(name);
  return out;
}

}  // namespace engine
