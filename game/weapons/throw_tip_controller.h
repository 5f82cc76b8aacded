#pragma once
// ThrowTipController: the finish variant of the weapon's tip. Where the lance
// tip pulls skewered bodies into slots by their velocities, this one pins
// each body to the tip with a fixed joint and slides it down the pole by
// moving the joint's anchor, so the bodies stack one behind the other at a
// fixed spacing. Its throw is the lance tip's without the progress factor,
// and the level completes once the thrown bodies have come to rest.
//
// It sits beside the lance tip on the tip's object, switched off; a level
// whose finish uses it switches it on (ThrowTipFinish), and the lance tip
// then hands it what it skewers and its throw.
#include "engine/math/math.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace engine {
class Collider;
}

namespace game {

class ThrowTipController : public engine::Behaviour {
  ENGINE_COMPONENT(ThrowTipController)

 public:
  static constexpr float kSlideSpeed = 3.0f;     // units per second down the pole
  static constexpr float kPinMassScale = 100.0f;  // pinned bodies follow the tip rigidly
  static constexpr float kRestSpeedZ = 0.5f;
  static constexpr float kLandingPoll = 0.25f;
  static constexpr float kFinishDelay = 1.0f;

  // Bodies this variant threw that are still travelling (not the lance tip's list).
  static inline std::vector<engine::Ref<engine::Rigidbody>> thrownBodies;

  // --- authored ---
  engine::Ref<engine::Collider> weaponCollider;  // pinned bodies stop colliding with it
  engine::Ref<engine::Transform> top;            // where a body is pinned
  engine::Ref<engine::Transform> bottom;         // further back along the pole
  float moveDistance = 0.5f;                     // spacing of consecutive bodies
  engine::Vec3 throwDirection{0.0f, 0.3f, 1.0f};
  float throwSpeedMultiplier = 10.0f;
  float throwSpeedMax = 100.0f;
  // Bounds on the landing wait, as for the lance tip: below this height a
  // body counts as at rest, and after this long every body does.
  float restHeight = -5.0f;
  float landingTimeMax = 10.0f;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Pins `body` at `top` and slides it down to its place.
  void AddRagdoll(engine::Rigidbody* body);
  // Releases and throws every pinned body, then waits for them to land.
  void Throw();
  float ThrowSpeed(int index, float charge) const;

  const std::vector<engine::Ref<engine::FixedJoint>>& pins() const { return joints; }

 private:
  engine::Routine MoveRagdoll(engine::Ref<engine::FixedJoint> joint, float distance);
  engine::Routine ThrowLogic();

  std::vector<engine::Ref<engine::FixedJoint>> joints;
};

}  // namespace game
