#include "game/enemies/enemy_accessory_controller.h"

#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "game/report/play_counter.h"

namespace game {

namespace {
const PlayCounter kDropped{"accessory.dropped"};
}  // namespace

void EnemyAccessoryController::Accesory::VisitFields(engine::FieldVisitor& v) {
  v.Field("name", name);
  v.Field("slot", slot);
}

void EnemyAccessoryController::VisitFields(engine::FieldVisitor& v) { v.Field("accesories", accesories); }

void EnemyAccessoryController::SetAccessory(AccessoryType accessoryType) {
  const auto index = static_cast<int>(accessoryType);
  if (index < 0 || static_cast<size_t>(index) >= accesories.size()) {
    // A holder authored for fewer kinds simply has none of this one; a
    // value outside the enumeration is bad data worth a line.
    if (index < 0 || index > static_cast<int>(AccessoryType::CyberBoss))
      engine::log::Warn("EnemyAccessoryController on '{}': accessory type {} does not exist; nothing worn",
                        gameObject().name(), index);
    return;
  }
  if (engine::GameObject* slot = accesories[static_cast<size_t>(index)].slot.get()) slot->SetActive(true);
}

void EnemyAccessoryController::OnDeath() {
  for (engine::Transform* child : transform().children()) {
    engine::GameObject& accessory = child->gameObject();
    if (!accessory.activeSelf()) continue;  // not worn: it stays where it is
    engine::Rigidbody* body = accessory.GetComponentInChildren<engine::Rigidbody>(true);
    if (!body || !body->isKinematic()) continue;
    body->SetIsKinematic(false);
    // Only what is seen falls: a holder on the hidden animated figure also lets go.
    if (accessory.activeInHierarchy()) kDropped.Add();
  }
}

}  // namespace game
