#pragma once
// Copying an authored template from the enemy code: the reference may arrive
// loaded (from a content file) or as a bare path (set by code), so both load.
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/field_visitor.h"

#include <memory>

namespace game::enemy_detail {

inline std::shared_ptr<engine::Template> LoadTemplate(const engine::TemplateRef& ref) {
  if (ref.asset) return ref.asset;
  if (ref.path.empty()) return nullptr;
  return engine::Resources::Load<engine::Template>(ref.path);
}

}  // namespace game::enemy_detail
