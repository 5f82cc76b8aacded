/*
 * Dresses an enemy for the current zone. Start asks the gameplay manager for the zone index, and
 * ApplyZone uses it to pick a ZoneSetting, from which it replaces the materials, the animator
 * controller and the accessory. Each part is applied on its own, so one that is absent does not
 * hold back the others. OnDeath is called by EnemyController::Kill and passes the death on to the
 * accessory holders.
 */
#include "game/enemies/enemy_zone_controller.h"

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/assets/resources.h"
#include "engine/assets/editing.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"

namespace game {

void EnemyZoneController::ZoneSetting::VisitFields(engine::FieldVisitor& v) {
  v.Field("name", name);
  v.Field("materials", materials);
  v.Field("animatorController", animatorController);
  v.Field("accesoryType", accesoryType);
}

void EnemyZoneController::VisitFields(engine::FieldVisitor& v) {
  v.Field("accessoryControllers", accessoryControllers);
  v.Field("zoneSettings", zoneSettings);
}

void EnemyZoneController::Start() {
  if (zoneSettings.empty()) return;  // one look for every zone
  if (engine::Editing::IsActive()) return;  // the template keeps its authored look
  GameplayManager* manager = GameplayManager::Main();
  // Without a manager the first zone's look is used.
  ApplyZone(manager ? manager->GetZoneIndex() : 0);
}

namespace {
// An asset already held wins over its path; with neither, the result is null.
template <class T>
std::shared_ptr<T> Loaded(const engine::AssetRef<T>& ref) {
  if (ref.asset || ref.path.empty()) return ref.asset;
  return engine::Resources::Load<T>(ref.path);
}
}  // namespace

void EnemyZoneController::ApplyZone(int zone) {
  if (zone < 0 || static_cast<size_t>(zone) >= zoneSettings.size()) {
    engine::log::Error("EnemyZoneController on '{}': zone {} has no zone setting ({} authored); the authored look stays",
                       gameObject().name(), zone, zoneSettings.size());
    return;
  }
  const ZoneSetting& setting = zoneSettings[static_cast<size_t>(zone)];
  EnemyController* enemy = GetComponent<EnemyController>();

  std::vector<std::shared_ptr<engine::Material>> materials;
  // Each result is added even if it is null, so later materials keep their authored slots.
  for (const auto& ref : setting.materials) materials.push_back(Loaded(ref));
  // An empty list means the zone keeps the authored materials. Otherwise the animated and the
  // ragdoll renderer get the same set, so the look does not change when the ragdoll takes over.
  if (!materials.empty() && enemy) {
    if (engine::SkinnedMeshRenderer* skin = enemy->animationRenderer.get()) skin->SetSharedMaterials(materials);
    if (engine::SkinnedMeshRenderer* skin = enemy->ragdollRenderer.get()) skin->SetSharedMaterials(materials);
  }

  engine::Animator* animator = enemy ? enemy->animator.get() : GetComponent<engine::Animator>();
  // Skipped when the setting names no controller or the animator already has the one at that path.
  if (animator && (setting.animatorController.asset || !setting.animatorController.path.empty()) &&
      animator->controller.path != setting.animatorController.path) {
    if (auto controller = Loaded(setting.animatorController))
      animator->SetController(controller, setting.animatorController.path);
    else
      engine::log::Warn("EnemyZoneController on '{}': animator controller '{}' cannot be loaded; the authored one stays",
                        gameObject().name(), setting.animatorController.path);
  }

  for (const auto& holder : accessoryControllers)
    if (holder) holder->SetAccessory(setting.accesoryType);
}

void EnemyZoneController::OnDeath() {
  for (const auto& holder : accessoryControllers)
    if (holder) holder->OnDeath();
}

}  // namespace game
