// Waking, walking, ground counting, throwing and robot gaits, on the authored
// enemy templates.
#include "engine/animation/animator.h"
#include "engine/assets/editing.h"
#include "engine/log/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collision.h"
#include "tests/enemies/enemy_scene.h"

namespace enemy_test {
namespace {

// A missing animator reads as not moving, so a false result does not by itself prove that an
// animator exists.
bool MoveFlag(const EnemyController& e) { return e.animator && e.animator->GetBool("Move"); }

// The dormant state is checked first so that the later checks show a change. Across one step the
// target goes from empty to the player, the constraints from FreezeAll to FreezeRotation, and the
// active figure from the animated one to the ragdoll.
TEST(EnemyActivation, ThePlayerArrivingWakesTheEnemyAndItWalksAtThePlayer) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0));
  scene.Step(5);
  EXPECT_TRUE(e->animationTarget->activeInHierarchy());
  EXPECT_FALSE(e->ragdollTarget->activeInHierarchy());
  EXPECT_EQ(e->animationBody->constraints(), engine::RigidbodyConstraints::FreezeAll) << "dormant and frozen";
  EXPECT_FALSE(e->target);

  scene.WalkPlayerTo(Vec3(0, 0, -6));  // inside the trigger sphere
  // One step has to carry both the trigger contact and the whole waking, since everything below is
  // read straight after it.
  scene.Step();
  EXPECT_EQ(e->target.get(), scene.playerBody);
  EXPECT_EQ(e->animationBody->constraints(), engine::RigidbodyConstraints::FreezeRotation) << "authored flags back";
  EXPECT_FALSE(e->animationTarget->activeInHierarchy());
  EXPECT_TRUE(e->ragdollTarget->activeInHierarchy());
  EXPECT_TRUE(MoveFlag(*e));

  // The start is taken after waking, so the dormant steps do not count towards the distance. The
  // player stands at negative z, which makes z fall as the enemy walks and z0 minus z positive.
  const float z0 = e->transform().position().z;
  scene.StepSeconds(2.0f);
  const float walked = z0 - e->transform().position().z;
  EXPECT_NEAR(walked, e->moveSpeed * 2.0f, 0.4f) << "towards the player at walking speed";
  EXPECT_NEAR(e->transform().position().x, 0.0f, 0.05f);
  // The dot product of two unit vectors is at most 1, so the upper bound leaves room for rounding.
  // The lower bound of 0.95 allows about 18 degrees off the exact direction.
  EXPECT_LT(glm::dot(e->transform().forward(), Vec3(0, 0, -1)), 1.01f);
  EXPECT_GT(glm::dot(e->transform().forward(), Vec3(0, 0, -1)), 0.95f) << "turned to face the player";
  // The ragdoll came along with the walking figure.
  EXPECT_LT(glm::length(e->limbs[0].ragdoll->position() - e->limbs[0].animation->position()), 0.15f);
}

TEST(EnemyActivation, EnemiesJoiningALevelLeaveSleepingBodiesAsleep) {
  // The layer rules are the game's, set once: an enemy joining sets none, so
  // crates asleep elsewhere in the level stay asleep and are not rebuilt.
  EnemyScene scene;
  // The crate stands at x = 20, well clear of the enemies that arrive at x = -6, 0 and 6, so no
  // contact with them can be what wakes it.
  engine::GameObject* crate = scene.world().CreateObject("Crate");
  crate->transform().SetPosition(Vec3(20, 0.5f, 0));
  crate->AddComponent<engine::BoxCollider>();
  auto* body = crate->AddComponent<engine::Rigidbody>();
  scene.StepSeconds(4.0f);
  // This has to hold before any enemy arrives. A crate that was still awake would make the checks
  // in the loop meaningless, hence the ASSERT.
  ASSERT_TRUE(body->IsSleeping());
  for (int i = 0; i < 3; ++i) {
    scene.Spawn("Enemy", Vec3(-6.0f + 6.0f * static_cast<float>(i), 0, 0));
    scene.Step();
    EXPECT_TRUE(body->IsSleeping()) << "after enemy " << i;
  }
}

TEST(EnemyActivation, WithoutCanMoveItWakesButNeverWalks) {
  EnemyScene scene;
  // The flag is static, so it belongs to the game and not to this enemy. It is set before waking
  // because the health bar is expected as soon as Activate returns.
  game::GameplayManager::enemyHealthBarActive = true;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0), [](EnemyController& c) { c.canMove = false; });
  scene.Step();
  // Waking is called directly here, so the result does not depend on the player reaching the
  // trigger sphere.
  e->Activate(scene.playerBody);
  EXPECT_TRUE(e->ragdollTarget->activeInHierarchy());
  EXPECT_TRUE(e->healthBarController) << "the health bar comes with waking";
  scene.StepSeconds(1.0f);
  EXPECT_NEAR(e->transform().position().z, 0.0f, 0.01f);
  // Activate was given the player's body, yet the target stays empty. Waking and taking a target
  // are therefore separate, and canMove decides the second.
  EXPECT_FALSE(e->target);
  EXPECT_FALSE(MoveFlag(*e));
}

TEST(EnemyWalking, APlayerDeathStopsWalkersAtOnceButTheyKeepFalling) {
  EnemyScene scene;
  // Starting four units up keeps the enemy in the air for the few steps this test runs, so walking
  // and falling happen together.
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 4, 0));
  scene.Step();
  e->Activate(scene.playerBody);
  scene.Step(3);
  // Without real horizontal speed beforehand, the zeros checked after the player's death would
  // prove nothing.
  ASSERT_LT(e->animationBody->velocity().z, -0.5f) << "walking at the player while dropping";
  game::PlayerController::isDead = true;
  scene.Step();
  const Vec3 v = e->animationBody->velocity();
  // The comparison with zero is exact: the horizontal speed has to be cleared in a single step,
  // not damped away over several.
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
  // Stopping may clear x and z but not y. Resetting the whole velocity would throw away the fall
  // built up so far and leave at most one step's worth of it.
  EXPECT_LT(v.y, -0.5f) << "gravity still acts";
}

TEST(EnemyWalking, ALimpEnemyKeepsItsAnimatedBodyOnTheGroundUnderTheRagdoll) {
  EnemyScene scene;
  // With alwaysRagdoll the usual roles are reversed: the ragdoll moves by physics and the animated
  // body has to follow it.
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0), [](EnemyController& c) { c.alwaysRagdoll = true; });
  scene.Step();
  e->Activate(scene.playerBody);
  EXPECT_EQ(e->translationPower, 0.0f);
  scene.StepSeconds(2.0f);
  // The hips supply x and z for the body, while its height comes from the ground. That is why y is
  // compared with 0 and the other two axes with the hips.
  const Vec3 hips = e->ragdollTarget->transform().position();
  const Vec3 body = e->animationBody->position();
  EXPECT_NEAR(body.y, 0.0f, 0.02f) << "on the ground";
  EXPECT_NEAR(body.x, hips.x, 0.05f);
  EXPECT_NEAR(body.z, hips.z, 0.05f);
  // The body is put in place instead of being carried by its own motion, so it must hold no speed
  // even while the ragdoll moves.
  EXPECT_LT(glm::length(e->animationBody->velocity()), 1e-4f);
  EXPECT_FALSE(MoveFlag(*e));
}

TEST(EnemyWalking, ALimpEnemyHighAboveTheGroundHoldsItsBodyOneHipHeightBelowTheRagdoll) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 30, 0), [](EnemyController& c) { c.alwaysRagdoll = true; });
  scene.Step();
  e->Activate(scene.playerBody);
  scene.Step(3);
  // The local height of the animated figure above its body serves as the hip height r. It is read
  // before the last step, the one whose placement is checked.
  const float r = e->animationTarget->transform().localPosition().y;
  scene.Step();
  // The body is placed at the step's start; compare with where the hips were then.
  const Vec3 body = e->animationBody->position();
  const Vec3 hips = e->ragdollTarget->transform().position();
  // This confirms that the ragdoll is still far above the floor, so the case without nearby ground
  // is the one being tested.
  EXPECT_GT(hips.y, 20.0f);
  // The hips go on falling after the body has been placed in the same step, so the gap is not
  // exactly r. The tolerance covers that movement.
  EXPECT_NEAR(hips.y - body.y, r, 0.6f) << "no ground within half a hip height: r below the hips";
  EXPECT_LT(glm::length(e->animationBody->velocity()), 1e-4f);
}

TEST(EnemyGround, TheRayIsOneMoreContactCountedOnlyOnChange) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0));
  // The count is set to a known zero, and no step runs in this test, so the calls below are the
  // only source of changes.
  e->SetGroundedCount(0);
  struct Case {
    bool write;
    int count;
  } cases[] = {{true, 1}, {true, 1}, {false, 0}, {false, 0}, {true, 1}};
  // Writing true, true, false, false, true has to give 1, 1, 0, 0, 1. If repeated writes were
  // counted, the second true would give 2, and the enemy would stay grounded after the ray had
  // lost the floor.
  for (const Case& c : cases) {
    e->SetGroundedRay(c.write);
    EXPECT_EQ(e->GroundedRay(), c.write);
    EXPECT_EQ(e->GroundedCount(), c.count);
  }
}

TEST(EnemyGround, GroundedLastsUntilEveryContactHasEnded) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 40));
  e->SetGroundedCount(0);
  // The handlers are called by hand with a collision that names just the ground object, so no
  // simulated contact is needed.
  engine::Collision ground;
  ground.gameObject = scene.ground;
  auto* foot = e->limbs[2].ragdoll->GetComponent<game::RagdollCollision>();
  auto* hand = e->limbs[7].ragdoll->GetComponent<game::RagdollCollision>();
  // The body, a foot and a hand all feed the same count on the enemy, which is how three calls on
  // three objects reach 3.
  e->OnCollisionEnter(ground);
  foot->OnCollisionEnter(ground);
  hand->OnCollisionEnter(ground);
  EXPECT_EQ(e->GroundedCount(), 3);
  e->OnCollisionExit(ground);
  foot->OnCollisionExit(ground);
  // Two of the three contacts have ended, so the count is 1 and the enemy still stands on
  // something. The last exit brings it to 0.
  EXPECT_TRUE(e->Grounded());
  hand->OnCollisionExit(ground);
  EXPECT_FALSE(e->Grounded());
  // Dead limbs still feel the ground.
  e->Kill(false);
  foot->OnCollisionEnter(ground);
  EXPECT_TRUE(e->Grounded());
}

TEST(EnemyGround, AWalkerOnTheFloorCountsItsRayAndItsContacts) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0));
  scene.Step();
  e->Activate(scene.playerBody);
  scene.StepSeconds(0.5f);
  EXPECT_TRUE(e->GroundedRay());
  EXPECT_GE(e->GroundedCount(), 2) << "the ray and at least the body's own contact";
}

TEST(EnemyThrower, TheThrownObjectLeadsThePlayerByReachTime) {
  EnemyScene scene;
  // The body must not be kinematic if it is to carry the velocity set below. With gravity off it
  // also keeps its height during the steps before the throw.
  scene.playerBody->SetIsKinematic(false);
  scene.playerBody->SetUseGravity(false);
  scene.playerBody->SetPosition(Vec3(1, 0, -9));
  EnemyController* e = scene.Spawn("EnemyThrower", Vec3(0, 0, 0));
  scene.Step(20);
  ASSERT_TRUE(e->IsThrower());
  EXPECT_EQ(e->animator->GetCurrentStateName(), "CarryIdle") << "carrying from the first run";
  // The velocity is set after the waiting steps, so the player is still at its starting place when
  // the throw is worked out.
  scene.playerBody->SetVelocity(Vec3(0.5f, 0, 4));
  e->reachTime = 2.0f;
  e->upSpeed = 6.0f;
  e->Activate(scene.playerBody);
  const Vec3 p = scene.playerBody->position(), v = scene.playerBody->velocity(), at = e->transform().position();
  const Vec3 got = e->throwObject->velocity();
  EXPECT_FALSE(e->throwObject->isKinematic());
  // The throw aims at where the player will be after reachTime. With the enemy at the origin, x is
  // (1 + 2 * 0.5) / 2 = 1 and z is (-9 + 2 * 4) / 2 = -0.5.
  EXPECT_NEAR(got.x, (p.x + 2.0f * v.x - at.x) / 2.0f, 1e-4f);
  EXPECT_NEAR(got.z, (p.z + 2.0f * v.z - at.z) / 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(got.y, 6.0f) << "upSpeed whatever the distance";
  const Vec3 w = e->throwObject->angularVelocity();
  // The spin about x and z is checked as a whole number from -14 to -10, not as one fixed value,
  // so a varying spin passes too.
  for (float c : {w.x, w.z}) {
    EXPECT_EQ(c, std::round(c));
    EXPECT_LE(c, -10.0f);
    EXPECT_GE(c, -14.0f);
  }
  EXPECT_EQ(w.y, 0.0f);
}

struct GaitCase {
  // An unbroken limb counts 2, and losing its upper part leaves 1. The connected count covers the
  // two upper legs and two upper arms, so it runs from 4 down to 0.
  int leftLeg, rightLeg, leftArm, rightArm, connected;
  // The expected RobotBlend value: 0 walks whole, 1 hops on the right leg, 2 hops on the left, 3
  // crawls and 4 is stuck.
  float blend;
  float speedFactor;  // of moveSpeedStart; -1 keeps the speed it had
  // When set, the test ends after the death check, so the blend and speed in that row are not
  // compared.
  bool dies;
};

class RobotGait : public ::testing::TestWithParam<GaitCase> {};

TEST_P(RobotGait, CountersPickTheGaitAndTheSpeed) {
  const GaitCase& c = GetParam();
  EnemyScene scene;
  EnemyController* e = scene.Spawn("EnemyRobot", Vec3(0, 0, 0));
  scene.Step();
  const float start = e->moveSpeedStart;
  // A factor of 0.7 differs from every speed SetRobotState is expected to set, so a speed that was
  // kept can be told from one that was halved or zeroed.
  e->moveSpeed = 0.7f * start;  // a speed the robot had before this break
  e->robotLeftLeg = c.leftLeg;
  e->robotRightLeg = c.rightLeg;
  e->robotLeftArm = c.leftArm;
  e->robotRightArm = c.rightArm;
  e->robotMainConnectedBodiesCount = c.connected;
  // The counters were written by hand and no limb was broken, so this call is tested purely on the
  // numbers it reads.
  e->SetRobotState();
  EXPECT_EQ(e->isDead, c.dies);
  if (c.dies) return;
  EXPECT_EQ(e->animator->GetFloat("RobotBlend"), c.blend);
  // A negative factor expects the earlier 0.7 of the start speed. A factor of 0.5 expects half of
  // the start speed, not half of the current one, so repeated breaks do not keep halving it.
  EXPECT_FLOAT_EQ(e->moveSpeed, c.speedFactor < 0 ? 0.7f * start : c.speedFactor * start);
}

INSTANTIATE_TEST_SUITE_P(Table, RobotGait,
                         ::testing::Values(GaitCase{2, 2, 2, 2, 4, 0, -1, false},   // whole: walks on
                                           GaitCase{2, 1, 2, 2, 3, 2, 0.5f, false},  // only the left leg
                                           GaitCase{0, 2, 2, 2, 3, 1, 0.5f, false},  // only the right leg
                                           GaitCase{1, 0, 0, -1, 1, 4, 0, false},    // no legs, no arms: stuck
                                           GaitCase{1, 0, 2, 0, 2, 3, -1, false},    // crawls on a whole arm
                                           GaitCase{0, 0, 1, 1, 2, 3, 0.5f, false},  // crawls on stumps
                                           GaitCase{0, 0, 2, 2, 0, 0, 0, true}));    // all four gone

TEST(RobotLimbs, TheThresholdContactBreaksALimbAndFourUpperLimbsKill) {
  EnemyScene scene;
  scene.manager->robotLimbThrowFrames = 3;
  EnemyController* e = scene.Spawn("EnemyRobot", Vec3(0, 0, 0), [](EnemyController& c) {
    c.deathTime = 1000.0f;
    c.canRecover = false;  // every damage call counts; the robot's counters are what is under test
  });
  scene.Step();
  e->Activate(scene.playerBody);
  // The enum value is used directly as an index, so the order of LimbIndex must match the order of
  // the limb table.
  auto contact = [&](LimbIndex i) { return e->limbs[static_cast<size_t>(i)].ragdoll->GetComponent<game::RagdollCollision>(); };
  auto joint = [&](LimbIndex i) {
    return e->limbs[static_cast<size_t>(i)].ragdoll->GetComponent<engine::CharacterJoint>();
  };
  game::RagdollCollision* leftUpLeg = contact(LimbIndex::LeftUpLeg);
  leftUpLeg->Damage();
  leftUpLeg->Damage();
  contact(LimbIndex::RightArm)->Damage();  // counted on its own limb
  // Three contacts have landed by now, but two on the leg and one on the arm. The leg still holds
  // because the limbs do not share a count.
  EXPECT_TRUE(joint(LimbIndex::LeftUpLeg) && joint(LimbIndex::LeftUpLeg)->enabled());
  leftUpLeg->Damage();
  // The joint can still be found after the break, just disabled, so code that looks for it must
  // check enabled() as well.
  EXPECT_FALSE(joint(LimbIndex::LeftUpLeg)->enabled()) << "the third contact breaks it off";
  EXPECT_FALSE(leftUpLeg->canCollide);
  EXPECT_FALSE(contact(LimbIndex::LeftLeg)->canCollide) << "the lower leg hangs off it";
  EXPECT_EQ(e->robotLeftLeg, 1);
  EXPECT_EQ(e->robotMainConnectedBodiesCount, 3);
  EXPECT_EQ(e->animator->GetFloat("RobotBlend"), 1.0f) << "hops on the right leg";
  EXPECT_FLOAT_EQ(e->moveSpeed, e->moveSpeedStart * 0.5f);
  EXPECT_EQ(e->limbs[1].animationTranslation, 0.0f);
  EXPECT_EQ(e->limbs[2].ragdollTranslation, 0.0f);
  leftUpLeg->Damage();
  EXPECT_EQ(e->robotLeftLeg, 1) << "a broken limb stays broken";

  // The right arm already took one contact above, so its second one here is its third in all. The
  // last one hits a limb that is already off and must not lower the connected count again.
  for (LimbIndex i : {LimbIndex::RightUpLeg, LimbIndex::LeftArm, LimbIndex::RightArm})
    for (int k = 0; k < 3; ++k) contact(i)->Damage();
  EXPECT_EQ(e->robotMainConnectedBodiesCount, 0);
  EXPECT_TRUE(e->isDead);
  EXPECT_EQ(e->cameraStatus, CameraStatus::Override) << "dies taking the player's attention";
}

TEST(RobotLimbs, BreakingTheSpineFreesHeadAndArms) {
  EnemyScene scene;
  // A threshold of 1 breaks a limb at its first contact, so the single hit on the spine below is
  // enough.
  scene.manager->robotLimbThrowFrames = 1;
  EnemyController* e = scene.Spawn("EnemyRobot", Vec3(0, 0, 0), [](EnemyController& c) { c.deathTime = 1000.0f; });
  scene.Step();
  e->Activate(scene.playerBody);
  e->limbs[5].ragdoll->GetComponent<game::RagdollCollision>()->Damage();
  for (LimbIndex i : {LimbIndex::Head, LimbIndex::LeftArm, LimbIndex::LeftForeArm, LimbIndex::RightArm,
                      LimbIndex::RightForeArm}) {
    const auto& limb = e->limbs[static_cast<size_t>(i)];
    EXPECT_FALSE(limb.ragdoll->GetComponent<game::RagdollCollision>()->canCollide) << limb.name;
    EXPECT_EQ(limb.animationTranslation, 0.0f) << limb.name;
  }
  // Four upper limbs minus the two arms leaves the two legs. The spine itself is not part of this
  // count, and the robot lives because the count is above zero.
  EXPECT_EQ(e->robotMainConnectedBodiesCount, 2) << "both upper arms left with the spine";
  EXPECT_FALSE(e->isDead);
}

TEST(RobotLimbs, AThresholdOfZeroNeverBreaksLimbs) {
  EnemyScene scene;
  scene.manager->robotLimbThrowFrames = 0;
  EnemyController* e = scene.Spawn("EnemyRobot", Vec3(0, 0, 0), [](EnemyController& c) { c.deathTime = 1000.0f; });
  scene.Step();
  auto* limb = e->limbs[1].ragdoll->GetComponent<game::RagdollCollision>();
  for (int k = 0; k < 5; ++k) limb->Damage();
  // The contacts are not even counted, so a threshold of zero switches breaking off instead of
  // being reached at once.
  EXPECT_EQ(limb->robotLimbFrames, 0);
  EXPECT_TRUE(limb->canCollide);
  EXPECT_EQ(e->robotLeftLeg, 2);
}

TEST(EnemySetters, SetLayersMovesEveryLimbAndRefusesUnknownNames) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0));
  e->SetLayers("Obstacle");
  for (const auto& limb : e->limbs) EXPECT_EQ(limb.ragdoll->gameObject().layer(), engine::Layers::NameToLayer("Obstacle"));
  // Capturing starts after the valid call, so the logged name can come from the refused one alone.
  engine::log::Capture log;
  e->SetLayers("Nowhere");
  EXPECT_TRUE(log.Contains("Nowhere"));
  // A refused name leaves the previous layer on every limb instead of moving some of them or
  // falling back to a default.
  for (const auto& limb : e->limbs) EXPECT_EQ(limb.ragdoll->gameObject().layer(), engine::Layers::NameToLayer("Obstacle"));
  e->SetActiveGravity(false);
  e->SetDrag(7.0f);
  for (const auto& limb : e->limbs) {
    EXPECT_FALSE(limb.ragdoll->useGravity());
    EXPECT_EQ(limb.ragdoll->drag(), 7.0f);
  }
}

}  // namespace
}  // namespace enemy_test

namespace enemy_test {
namespace {

TEST(EnemyLimbSetUp, TheAidRebuildsTheLimbTableFromTheTwoSkeletons) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn("EnemyRobot", Vec3(0, 0, 0));
  // This is a copy by value, because the table on the enemy is cut short and then rebuilt. It is
  // both the expected result and the way to reach the limbs that were cut.
  const std::vector<EnemyController::Limb> authored = e->limbs;
  e->limbs.resize(3);
  // The back references are cleared too, so finding them set at the end proves that the rebuild
  // restored them.
  for (const auto& limb : authored) limb.ragdoll->GetComponent<game::RagdollCollision>()->enemyController.Reset();
  e->setLimbs = true;
  e->OnValidate();
  EXPECT_EQ(e->limbs.size(), 3u) << "only while editing";
  {
    // Editing lasts until the end of this block, so the second call differs from the first in
    // nothing but that state.
    engine::Editing::Scope editing;
    e->OnValidate();
  }
  // The flag is a one-time request: the rebuild clears it, while the refused call before had left
  // it set for this one.
  EXPECT_FALSE(e->setLimbs);
  // The loop below indexes the rebuilt table by the authored size, so a shorter table has to stop
  // the test here.
  ASSERT_EQ(e->limbs.size(), authored.size());
  for (size_t i = 0; i < authored.size(); ++i) {
    EXPECT_EQ(e->limbs[i].name, authored[i].name);
    EXPECT_EQ(e->limbs[i].animation.get(), authored[i].animation.get());
    EXPECT_EQ(e->limbs[i].ragdoll.get(), authored[i].ragdoll.get());
    EXPECT_EQ(authored[i].ragdoll->GetComponent<game::RagdollCollision>()->enemyController.get(), e);
  }
}

}  // namespace
}  // namespace enemy_test
