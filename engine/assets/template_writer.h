#pragma once
// Writes live objects back to the content format: a template (one root) or a
// scene (several roots and settings). Objects keep the ids they were given;
// objects without one (made by an editing tool, say) get fresh ids above the
// highest in use, so references to them survive later edits.
#include "engine/scene/scene_settings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

class TemplateWriter {
 public:
  using Ids = std::unordered_map<const GameObject*, uint64_t>;

  // `ids` is read and extended with the ids handed out.
  static nlohmann::ordered_json WriteTemplate(const GameObject& root, Ids& ids);
  static nlohmann::ordered_json WriteScene(const std::vector<const GameObject*>& roots, const SceneSettings& settings, Ids& ids);
  // Two-space indented text with a final newline, as content files are kept.
  static std::string ToText(const nlohmann::ordered_json& doc);
};

}  // namespace engine
