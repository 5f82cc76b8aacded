/*
 * Pins bodies to a weapon's tip, slides them along it, then hurls them all off and finishes the
 * level once they have landed. AddRagdoll makes one joint per body and starts a MoveRagdoll for
 * it. Throw goes through the joints in pinning order, moves their bodies to thrownBodies and
 * starts ThrowLogic, which empties that list and calls Finish. A body's place in joints decides
 * both how far it slides and how fast it flies.
 */
#include "game/weapons/throw_tip_controller.h"

#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
const PlayCounter kPinned{"throwTip.pinned"};
const PlayCounter kThrown{"throwTip.thrown"};
}  // namespace

void ThrowTipController::Awake() {
  thrownBodies.clear();
  // With zero or less, ThrowLogic would be out of time at its first poll and drop every body from
  // its list while still in flight.
  engine::debug::Replace(landingTimeMax, landingTimeMax > 0.0f, 10.0f,
                         "ThrowTipController: landingTimeMax {} is not positive; using 10 s", landingTimeMax);
}

void ThrowTipController::VisitFields(engine::FieldVisitor& v) {
  v.Field("weaponCollider", weaponCollider);
  v.Field("top", top);
  v.Field("bottom", bottom);
  v.Field("moveDistance", moveDistance);
  v.Field("throwDirection", throwDirection);
  v.Field("throwSpeedMultiplier", throwSpeedMultiplier);
  v.Field("throwSpeedMax", throwSpeedMax);
  v.Field("restHeight", restHeight);
  v.Field("landingTimeMax", landingTimeMax);
}

void ThrowTipController::AddRagdoll(engine::Rigidbody* body) {
  if (!body) return;
  // Checked before anything is changed, so a body that cannot be pinned keeps its collisions with
  // the weapon.
  if (!GetComponent<engine::Rigidbody>()) {
    engine::log::Warn("ThrowTipController on '{}': no rigid body to pin to; nothing is pinned", name());
    return;
  }
  engine::Collider* weapon = weaponCollider.get();
  if (auto* own = body->GetComponent<engine::Collider>(); weapon && own) engine::Physics::IgnoreCollision(*weapon, *own);
  const engine::Vec3 a = top ? top->position() : transform().position();
  // Without a bottom both ends coincide and the length is 0, so the first body stays where it was
  // pinned.
  const engine::Vec3 b = bottom ? bottom->position() : a;
  const float length = glm::length(b - a);

  auto* joint = gameObject().AddComponent<engine::FixedJoint>();
  joint->massScale = kPinMassScale;
  joints.emplace_back(joint);
  // The pose the two have now is the pin; from here the slide moves the anchor.
  joint->SetConnectedBody(body);
  // MoveRagdoll sets the connected anchor by hand from here on, so the automatic one has to be
  // off.
  joint->SetAutoConfigureConnectedAnchor(false);
  // Includes the joint just added, so the first body has k = 1 and slides the full length. With a
  // length of 2 and a moveDistance of 0.3, the first three slide 2, 1.7 and 1.4, each stopping
  // short of the one before; at 0 or less a body does not slide.
  const int k = static_cast<int>(joints.size());
  StartRoutine(MoveRagdoll(joint, length - moveDistance * static_cast<float>(k - 1)));
  kPinned.Add();
  if (AudioManager* audio = AudioManager::Main()) audio->PlayOncePike();
}

engine::Routine ThrowTipController::MoveRagdoll(engine::Ref<engine::FixedJoint> joint, float distance) {
  const float step = time().fixedDeltaTime() * kSlideSpeed;
  const engine::Vec3 a = top ? top->position() : transform().position();
  const engine::Vec3 b = bottom ? bottom->position() : a;
  // Normalizing a zero vector would divide by zero, so coinciding ends give no direction instead.
  const engine::Vec3 u = glm::length(b - a) > 0.0f ? glm::normalize(b - a) : engine::Vec3(0.0f);
  while (distance > 0.0f) {
    co_await engine::WaitFixedStep{};
    // The last step is not shortened, so a slide can run past its distance by less than one step.
    distance -= step;
    engine::FixedJoint* pin = joint.get();
    engine::Rigidbody* body = pin ? pin->connectedBody() : nullptr;
    if (!body) continue;  // thrown meanwhile: only the count goes on
    // Moving the anchor on the body towards `top` moves the body towards `bottom`.
    pin->SetConnectedAnchor(pin->connectedAnchor() + body->transform().InverseTransformDirection(-u) * step);
  }
}

float ThrowTipController::ThrowSpeed(int index, float charge) const {
  // index counts from 0, so later bodies fly faster until the cap. With a multiplier of 2, index 1
  // and charge 0.5 the speed is 2 * 2 * 3 = 12, or throwSpeedMax if that is lower; a charge of 1
  // gives five times the uncharged speed before the cap.
  return std::min(throwSpeedMax, throwSpeedMultiplier * static_cast<float>(index + 1) * (1.0f + 4.0f * charge));
}

void ThrowTipController::Throw() {
  engine::Vec3 u(0.0f);
  if (glm::length(throwDirection) > 0.0f)
    u = glm::normalize(throwDirection);
  else
    engine::log::Warn("ThrowTipController: throwDirection is zero; the bodies drop where they are");
  for (size_t i = 0; i < joints.size(); ++i) {
    engine::FixedJoint* joint = joints[i].get();
    engine::Rigidbody* body = joint ? joint->connectedBody() : nullptr;
    if (joint) {
      // Off at once so the body flies free this step; the component goes at the end of the frame.
      joint->SetEnabled(false);
      world().Destroy(joint);
    }
    // Listed even when gone: the landing wait counts a missing body as at rest.
    thrownBodies.emplace_back(body);
    if (!body) continue;
    kThrown.Add();
    const float speed = ThrowSpeed(static_cast<int>(i), PlayerController::chargeAmount);
    const RagdollCollision* limb = body->GetComponent<RagdollCollision>();
    // The speed is given through the owning enemy, not to the pinned limb directly; a body without
    // a RagdollCollision is released but gets none.
    if (EnemyController* owner = limb ? limb->enemyController.get() : nullptr) owner->SetVelocity(u * speed, false);
  }
  if (AudioManager* audio = AudioManager::Main()) audio->PlayOnceThrow();
  // Emptied so the next body pinned counts as the first again.
  joints.clear();
  StartRoutine(ThrowLogic());
}

engine::Routine ThrowTipController::ThrowLogic() {
  const float started = time().time();
  // With nothing pinned the loop is skipped, and the level still finishes after kFinishDelay.
  while (!thrownBodies.empty()) {
    co_await engine::WaitSeconds{kLandingPoll};
    const bool outOfTime = time().time() - started >= landingTimeMax;
    if (outOfTime)
      engine::log::Info("ThrowTipController: thrown bodies still moving after {} s; the level completes", landingTimeMax);
    // A body counts as landed when it is slow along z, whatever its speed on the other axes, or
    // when it is below restHeight. Running out of time removes all of them, so the loop ends even
    // if one never settles.
    std::erase_if(thrownBodies, [&](const engine::Ref<engine::Rigidbody>& ref) {
      const engine::Rigidbody* body = ref.get();
      return outOfTime || !body || std::abs(body->velocity().z) < kRestSpeedZ || body->position().y < restHeight;
    });
  }
  co_await engine::WaitSeconds{kFinishDelay};
  if (GameplayManager* manager = GameplayManager::Main()) manager->Finish();
}

}  // namespace game
