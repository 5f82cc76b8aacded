#pragma once
// EnemyZoneController: the look an enemy takes in the zone being played: the
// materials of both its skins, its animator controller and the accessory its
// holders show, one ZoneSetting per zone. At death the worn accessories fall.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/enemies/enemy_accessory_controller.h"

#include <string>
#include <vector>

namespace engine {
class AnimatorController;
class Material;
}  // namespace engine

namespace game {

class EnemyZoneController : public engine::Behaviour {
  ENGINE_COMPONENT(EnemyZoneController)

 public:
  struct ZoneSetting {
    std::string name;  // for the editor
    std::vector<engine::AssetRef<engine::Material>> materials;
    engine::AssetRef<engine::AnimatorController> animatorController;
    AccessoryType accesoryType = AccessoryType::None;
    void VisitFields(engine::FieldVisitor& v);
  };

  std::vector<engine::Ref<EnemyAccessoryController>> accessoryControllers;
  // Indexed by the zone number (GameplayManager::GetZoneIndex).
  std::vector<ZoneSetting> zoneSettings;

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Gives the enemy the look of zone `zone`; a zone without a setting keeps the authored look.
  void ApplyZone(int zone);
  // Called by EnemyController::Kill.
  void OnDeath();
};

}  // namespace game
