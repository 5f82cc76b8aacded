// RagdollCollision: contact handlers of one enemy limb, and robot limbs
// breaking off.
#include "game/enemies/ragdoll_collision.h"

#include "engine/log/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/weapons/tip_controller.h"

namespace game {

namespace {
const PlayCounter kLimbsBroken{"robot.limbBroken"};
}  // namespace

using LimbIndex = EnemyController::LimbIndex;


void RagdollCollision::VisitFields(engine::FieldVisitor& v) { v.Field("enemyController", enemyController); }

// Ground contact is counted before the canCollide test. A limb that has stopped reacting must
// still count its landings, because OnCollisionExit takes one off regardless and the enemy's count
// would drift.
void RagdollCollision::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag(tags::kGround))
    if (EnemyController* enemy = enemyController.get()) enemy->SetGroundedCount(enemy->GroundedCount() + 1);
  if (!canCollide) return;
  if (other->CompareTag(tags::kWeapon)) {
    Damage();
  } else if (other->CompareTag(tags::kTip)) {
    engine::log::Debug("Tip");
    TipContact();
  }
}

void RagdollCollision::OnCollisionStay(const engine::Collision& collision) {
  // Lasting weapon contact repeats Damage on each of these events, so pressing the weapon on a
  // robot's limb also wears it towards breaking. The tip needs only its first touch and is not
  // tested here.
  if (canCollide && collision.gameObject && collision.gameObject->CompareTag(tags::kWeapon)) Damage();
}

void RagdollCollision::OnCollisionExit(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(tags::kGround))
    if (EnemyController* enemy = enemyController.get()) enemy->SetGroundedCount(enemy->GroundedCount() - 1);
}

// The same weapon and tip reactions for trigger colliders; ground is not counted here, and there
// is no matching exit handler.
void RagdollCollision::OnTriggerEnter(engine::Collider& other) {
  if (!canCollide) return;
  if (other.gameObject().CompareTag(tags::kWeapon))
    Damage();
  else if (other.gameObject().CompareTag(tags::kTip))
    TipContact();
}

// Hands the enemy to the tip before killing it, then closes this limb to further contact so that
// the same limb does not hand it over twice.
void RagdollCollision::TipContact() {
  EnemyController* enemy = enemyController.get();
  if (TipController* tip = TipController::Main()) tip->AddRagdoll(enemy);
  if (enemy) enemy->Kill(false);
  canCollide = false;
}

// The enemy takes damage on every call, robot or not; the counting below concerns robots alone.
void RagdollCollision::Damage() {
  EnemyController* enemy = enemyController.get();
  if (!enemy) return;
  enemy->Damage();
  if (!enemy->isRobot) return;
  const GameplayManager* gm = GameplayManager::Main();
  // Without a GameplayManager the threshold is 0, the next test returns straight away and limbs do
  // not break off.
  const int threshold = gm ? gm->robotLimbThrowFrames : 0;
  // The counter stops at the threshold. With a threshold of 3, contacts one and two only count,
  // the third calls BreakOff, and a later one returns here, so a limb gets a single attempt.
  if (robotLimbFrames >= threshold) return;
  if (++robotLimbFrames < threshold) return;
  BreakOff();
}

// Frees the limb from its joint, then brings the enemy's bookkeeping in line: the limb itself, the
// limbs hanging from it, and the counts that SetRobotState is called on at the end. A limb without
// an enemy or a joint is left as it is.
void RagdollCollision::BreakOff() {
  EnemyController* enemy = enemyController.get();
  auto* joint = GetComponent<engine::CharacterJoint>();
  if (!enemy || !joint) return;
  // Disabled at once so the limb flies free this step; the component goes at the end of the frame.
  joint->SetEnabled(false);
  world().Destroy(joint);
  canCollide = false;
  kLimbsBroken.Add();

  auto* body = GetComponent<engine::Rigidbody>();
  const LimbIndex broken = enemy->GetLimbIndex(body);
  // The joint is already gone at this point, so a body the enemy does not list still falls off but
  // changes none of its counts.
  if (broken == LimbIndex::Null) return;
  // Looks up a limb by index and gives null past the end of the list, so an enemy with fewer limbs
  // than the enum names is not read out of range.
  const auto limbAt = [&](LimbIndex i) -> EnemyController::Limb* {
    const auto at = static_cast<size_t>(i);
    return at < enemy->limbs.size() ? &enemy->limbs[at] : nullptr;
  };
  EnemyController::Limb& limb = enemy->limbs[static_cast<size_t>(broken)];
  // With both values at zero, neither the animation nor the ragdoll setting keeps a share for the
  // lost limb; the hanging limbs below get the same.
  limb.animationTranslation = 0.0f;
  limb.ragdollTranslation = 0.0f;
  if (body) body->SetDrag(0.5f);
  enemy->ChangehealthBarTarget(broken);

  for (LimbIndex hanging : EnemyController::GetConnectedLimbs(broken)) {
    if (EnemyController::Limb* c = limbAt(hanging)) {
      c->animationTranslation = 0.0f;
      c->ragdollTranslation = 0.0f;
      // Hanging limbs stop reacting too. Otherwise a forearm could break off again after its upper
      // arm had gone, and be taken from the counts a second time.
      if (c->ragdoll)
        if (auto* contact = c->ragdoll->GetComponent<RagdollCollision>()) contact->canCollide = false;
    }
    // Upper arms hang off the spine; they leave the count with it.
    if (hanging == LimbIndex::LeftArm || hanging == LimbIndex::RightArm) --enemy->robotMainConnectedBodiesCount;
  }

  // The amounts differ by part and are not interchangeable: an upper leg takes 1 and a lower leg
  // 2, while an upper arm takes 2 and a forearm 1. A lower leg lost first and its upper leg later
  // take 3 from that leg in all. Only parts joined to the main body also lower
  // robotMainConnectedBodiesCount.
  switch (broken) {
    case LimbIndex::LeftUpLeg:
      enemy->robotLeftLeg -= 1;
      enemy->robotMainConnectedBodiesCount -= 1;
      break;
    case LimbIndex::LeftLeg:
      enemy->robotLeftLeg -= 2;
      break;
    case LimbIndex::RightUpLeg:
      enemy->robotRightLeg -= 1;
      enemy->robotMainConnectedBodiesCount -= 1;
      break;
    case LimbIndex::RightLeg:
      enemy->robotRightLeg -= 2;
      break;
    case LimbIndex::LeftArm:
      enemy->robotLeftArm -= 2;
      enemy->robotMainConnectedBodiesCount -= 1;
      break;
    case LimbIndex::LeftForeArm:
      enemy->robotLeftArm -= 1;
      break;
    case LimbIndex::RightArm:
      enemy->robotRightArm -= 2;
      enemy->robotMainConnectedBodiesCount -= 1;
      break;
    case LimbIndex::RightForeArm:
      enemy->robotRightArm -= 1;
      break;
    default:
      break;
  }
  // Called last, so that it works from counts which already include this loss.
  enemy->SetRobotState();
}

}  // namespace game
