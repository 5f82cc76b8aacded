#pragma once
// WeaponDrillController: the drill power-up. Its head spins for show, the
// enemy limbs it touches are twisted about the track's axis, and the drill
// wall parts it touches are worn down one hit per physics step of contact.
#include "engine/physics/force_mode.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace game {

class WeaponDrillController : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponDrillController)

 public:
  static constexpr float kRadiansToDegrees = 57.29578f;

  engine::ForceMode forceMode = engine::ForceMode::Acceleration;
  float angularSpeed = 1.0f;  // strength of the twist
  engine::Ref<engine::Transform> drillVisual;
  float drillVisualSpeed = 720.0f;  // degrees per second

  // Limb bodies in contact, one entry per contact start (duplicates allowed).
  std::vector<engine::Ref<engine::Rigidbody>> connectedBodies;

  void Awake() override;
  void OnEnable() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  void Bore(engine::GameObject& touched);

  engine::Ref<engine::Rigidbody> rigidbody_;
};

}  // namespace game
