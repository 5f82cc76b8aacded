#pragma once
// BulletController: an enemy's bullet. In flight it is a trigger tagged
// "EnemyWeapon" without gravity: the player it reaches dies of it (the
// player's own contact handling). The player's weapon knocks it away: it
// stops counting as a weapon, turns solid, keeps its speed in a new direction
// pointing off the weapon's surface and falls like any loose object. The
// bullet's first child is its in-flight effect, switched off by the knock.
//
// A trigger has no solid part for the physics sweep to carry, so in flight
// the bullet sweeps its own path each step and meets the weapon or the
// player there even when one step would carry it past. Once knocked away it
// is solid and the physics sweep (its body's ccdRadius) takes over.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class BulletController : public engine::Behaviour {
  ENGINE_COMPONENT(BulletController)

 public:
  engine::TemplateRef hitParticle;  // sparks where the bullet meets the weapon or the player

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Knocks the bullet off `weapon`'s surface. Repeats on every contact.
  void Deflect(engine::Collider& weapon);
  // Still flying at the player: not yet knocked away.
  bool inFlight() const { return !deflected_; }
  engine::Rigidbody* body() const { return body_.get(); }

 private:
  void Hit(const engine::Vec3& at);

  engine::Ref<engine::Rigidbody> body_;
  engine::Ref<engine::Collider> collider_;
  bool deflected_ = false;
};

}  // namespace game
