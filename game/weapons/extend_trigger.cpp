#include "game/weapons/extend_trigger.h"

#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "game/shared/game_tags.h"
#include "game/weapons/weapon_extendable.h"

namespace game {

void ExtendTrigger::OnTriggerEnter(engine::Collider& other) {
  if (taken_ || !other.gameObject().CompareTag(tags::kWeapon)) return;
  // The pole's segments carry it above them; the pole's own shaft carries it
  // as the part at its far end.
  WeaponExtendable* extendable = other.gameObject().GetComponentInParent<WeaponExtendable>();
  if (!extendable) extendable = other.gameObject().GetComponentInChildren<WeaponExtendable>();
  if (!extendable || !extendable->isActiveAndEnabled()) return;
  taken_ = true;
  extendable->Add();
  world().Destroy(&gameObject());
}

}  // namespace game
