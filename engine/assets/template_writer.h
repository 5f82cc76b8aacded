#pragma once
// Writes live objects back to the content format: a template (one root) or a
// scene (several roots and settings). Objects keep the ids they were given;
// objects without one (made by an editing tool, say) get fresh ids above the
// highest in use, so references to them survive later edits. Placed copies
// of other templates that still match their template are written as
// placements: the template's path and only what differs from it.
#include "engine/assets/placed_template.h"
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

  // `ids` is read and extended with the ids handed out. `placed` names the
  // copies to write as placements; one whose children or components no
  // longer match its template is written out in full (logged).
  static nlohmann::ordered_json WriteTemplate(const GameObject& root, Ids& ids, const PlacedCopies& placed = {});
  static nlohmann::ordered_json WriteScene(const std::vector<const GameObject*>& roots, const SceneSettings& settings,
                                           Ids& ids, const PlacedCopies& placed = {});
  // Two-space indented text with a final newline, as content files are kept.
  static std::string ToText(const nlohmann::ordered_json& doc);
};

}  // namespace engine
