#pragma once
// EnemyAccessoryController: a holder inside an enemy (on a head bone, say)
// whose children are the accessories the zones can give it. The zone look
// switches one on; at the enemy's death every accessory worn comes loose and
// falls with physics.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

enum class AccessoryType : int32_t {
  None = 0,
  Cap = 1,
  Sailor = 2,
  Fish = 3,
  Hostess = 4,
  Cyber = 5,
  Zombie = 6,
  CyberBoss = 7,
};
ENGINE_ENUM_NAMES(AccessoryType, {AccessoryType::None, "None"}, {AccessoryType::Cap, "Cap"},
                  {AccessoryType::Sailor, "Sailor"}, {AccessoryType::Fish, "Fish"},
                  {AccessoryType::Hostess, "Hostess"}, {AccessoryType::Cyber, "Cyber"},
                  {AccessoryType::Zombie, "Zombie"}, {AccessoryType::CyberBoss, "CyberBoss"})

class EnemyAccessoryController : public engine::Behaviour {
  ENGINE_COMPONENT(EnemyAccessoryController)

 public:
  struct Accesory {
    std::string name;                     // for the editor
    engine::Ref<engine::GameObject> slot;  // the accessory object; may be empty
    void VisitFields(engine::FieldVisitor& v);
  };

  // Indexed by AccessoryType.
  std::vector<Accesory> accesories;

  void VisitFields(engine::FieldVisitor& v) override;

  // Shows the accessory of that type, if this holder has one. Nothing is hidden.
  void SetAccessory(AccessoryType accessoryType);
  // Every accessory worn drops: its body stops being kinematic.
  void OnDeath();
};

}  // namespace game
