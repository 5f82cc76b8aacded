#pragma once
// WeaponCollision: the contact behaviour of a weapon's trigger. It picks up
// the coins and keys the weapon sweeps through and shoves enemy limbs with
// the weapon's own velocity at the point of contact, which is what knocks
// enemies about. The damage a limb takes is counted on the enemy's side.
// A pickup plays its effect where it was taken: the effects live on the
// player rig in world space, so the sparks stay where the pickup was.
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/force_mode.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace game {

class WeaponCollision : public engine::Component {
  ENGINE_COMPONENT(WeaponCollision)

 public:
  engine::Ref<engine::Collider> collider;  // contact points are taken on this collider
  engine::ForceMode forceMode = engine::ForceMode::VelocityChange;
  float forceMultiplier = 5.0f;
  engine::Ref<engine::ParticleSystem> coinEffect;  // played at each coin taken
  engine::Ref<engine::ParticleSystem> keyEffect;   // played at each key taken

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;

  // Shoves the limb `limb` by the weapon's own velocity where the two meet:
  // its swing relative to whatever carries it, not the carrier's run.
  void Shove(engine::Collider& limb);

 private:
  engine::Ref<engine::Rigidbody> rigidbody_;  // the weapon's body: on this object or an ancestor
  engine::Ref<engine::Rigidbody> carrier_;    // the body above it that carries it (the player), if any
};

}  // namespace game
