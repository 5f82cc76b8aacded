// Death as a ragdoll, the revive countdown over time, revive and the
// immunity after it, in real time also under slow motion.
#include "player_fixture.h"

namespace player_test {
namespace {

// A rig that is 0.2 s into its run, so that the character and weapon routines are under way when a
// test kills the player.
struct DeathRig : PlayerRig {
  explicit DeathRig(RigOptions options = {}) : PlayerRig(std::move(options)) {
    Step();
    player->BeginGameplay();
    Steps(10);
  }
  std::string Text() const { return countdown->text; }

  // An enemy weapon touching the player, as its trigger would report it.
  engine::Collider* EnemyWeapon() {
    // Created on the first call and reused afterwards. It sits at z 50, beyond the default route's
    // last point at 30, so physics does not report a contact by itself and only Touch does.
    if (!enemyWeapon) {
      engine::GameObject* object = world().CreateObject("EnemyWeapon");
      object->SetTag(game::tags::kEnemyWeapon);
      object->transform().SetPosition({0.0f, 0.0f, 50.0f});
      enemyWeapon = object->AddComponent<engine::BoxCollider>();
    }
    return enemyWeapon;
  }
  // Calls the trigger handler directly, so the contact happens at an exact moment with no frame
  // stepped.
  void Touch() { player->OnTriggerEnter(*EnemyWeapon()); }

  // Owned by the world and gone with it, so it must not be used after the rig's world is reset.
  engine::Collider* enemyWeapon = nullptr;
};

// The timer delays the first tick of the countdown. The tuning string is a JSON object whose keys
// can replace authored values.
RigOptions WithDeathTimer(float deathTimer, std::string tuning = "{}") {
  RigOptions o;
  o.deathTimer = deathTimer;
  o.tuningJson = std::move(tuning);
  return o;
}

TEST(Death, RagdollFallsWeaponIsReleasedAndTheCountdownShows) {
  DeathRig rig;
  // Steering is switched off first, or it could turn the character back before the heading of 90°
  // is measured.
  rig.player->canRotate = false;
  rig.Step();
  rig.body->SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
  rig.Step();
  ASSERT_NEAR(rig.Heading(), 90.0f, 0.01f);
  rig.player->Death();
  EXPECT_TRUE(PlayerController::isDead);
  EXPECT_TRUE(rig.reviveButton->activeSelf());
  EXPECT_EQ(rig.camera->cameraMode, CameraMode::Death);
  EXPECT_FALSE(rig.player->IsRunning(rig.player->characterMovementRoutine));
  EXPECT_FALSE(rig.player->IsRunning(rig.player->weaponMovementRoutine));
  EXPECT_FALSE(rig.weapon->isKinematic());
  EXPECT_TRUE(rig.weapon->useGravity());
  EXPECT_EQ(rig.weapon->constraints(), engine::RigidbodyConstraints::None);
  ASSERT_EQ(rig.player->ragdollBodies.size(), rig.limbs.size());
  // The push is authored in world space and handed over in the character's
  // frame: (0, 2, 5) seen by a character turned 90° right is (−5, 2, 0).
  for (engine::Rigidbody* limb : rig.limbs) {
    EXPECT_FALSE(limb->isKinematic());
    EXPECT_TRUE(engine::ApproxEqual(limb->velocity(), Vec3(-5.0f, 2.0f, 0.0f))) << limb->name();
    // Each axis has its own spin: a whole number between 180 and 359, of either sign. The values
    // vary, so only the range and the roundness are checked.
    const Vec3 spin = limb->angularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(std::abs(spin[axis]), 180.0f);
      EXPECT_LE(std::abs(spin[axis]), 359.0f);
      EXPECT_EQ(spin[axis], std::round(spin[axis]));
    }
  }
  const Vec3 fell = rig.limbs[1]->transform().position();
  // The centre of mass is compared and not the pivot, because the pole's collider is centred 1.5
  // ahead of its pivot and a tumbling weapon swings the pivot about.
  const Vec3 weaponAt = rig.weapon->worldCenterOfMass();
  const Quat weaponTurn = rig.weapon->rotation();
  rig.Steps(20);
  // Twenty frames are 0.4 s. At 5 units a second the limb covers about 2 units sideways, so 0.5
  // leaves ample room.
  EXPECT_GT(glm::distance(rig.limbs[1]->transform().position(), fell), 0.5f);
  // The weapon drops and tumbles on its own.
  EXPECT_LT(rig.weapon->worldCenterOfMass().y, weaponAt.y - 0.5f);
  EXPECT_GT(AngleBetween(rig.weapon->rotation(), weaponTurn), 5.0f);
}

TEST(Death, CountdownShowsTheCountThroughTheDeathTimerThenCountsDown) {
  // With a timer of 1.5 s and a count of 6, the first change comes at 1.5 + 1 = 2.5 s and the
  // others a second apart: 4 at 3.5 s, 1 at 6.5 s, 0 at 7.5 s. The samples lie 0.04 s, two frames,
  // on either side of a change.
  DeathRig rig(WithDeathTimer(1.5f));
  rig.player->Death();
  // Text at real times after death (frames of 0.02 s, time at its normal pace).
  const std::pair<float, const char*> expected[] = {
      {0.0f, "6"}, {1.4f, "6"}, {2.46f, "6"}, {2.54f, "5"}, {3.54f, "4"}, {6.54f, "1"}, {7.46f, "1"}};
  float t = 0.0f;
  for (const auto& [at, text] : expected) {
    // The small margin absorbs the rounding that builds up in t, which could otherwise add a frame
    // too many.
    while (t < at - 1e-4f) {
      rig.Step();
      t += kStep;
    }
    EXPECT_EQ(rig.Text(), text) << "at " << at << " s";
  }
  EXPECT_TRUE(rig.reviveButton->activeSelf());
  rig.Steps(5);  // 7.56 s
  EXPECT_EQ(rig.Text(), "0");
  EXPECT_FALSE(rig.reviveButton->activeSelf());
  EXPECT_FALSE(rig.player->IsRunning(rig.player->deathRoutine));
}

TEST(Death, RemoteCountdownReplacesTheAuthoredOne) {
  // The fixture authors 6, so a count of 3 can only come from the tuning.
  DeathRig rig(WithDeathTimer(0.0f, R"({"DeathCountdown": 3})"));
  EXPECT_EQ(rig.player->deathCountdown, 3);
  rig.player->Death();
  EXPECT_EQ(rig.Text(), "3");
  // Just over one second: with no death timer the first tick is due at 1 s.
  rig.driver().StepSeconds(1.01f, kStep);
  EXPECT_EQ(rig.Text(), "2");
}

TEST(Death, ANegativeRemoteCountdownKeepsTheAuthoredOne) {
  // Has to exist before the rig, because the message is logged while the rig is built and takes
  // its first frames.
  engine::log::Capture logs;
  DeathRig rig(WithDeathTimer(0.0f, R"({"DeathCountdown": -4})"));
  EXPECT_EQ(rig.player->deathCountdown, 6);
  EXPECT_TRUE(logs.Contains("DeathCountdown"));
}

TEST(Death, ReviveStandsTheCharacterUpAndRunsAgain) {
  DeathRig rig;
  rig.player->Death();
  // The limbs fly for 0.6 s first, so that the zero velocities checked after Revive are really a
  // change.
  rig.Steps(30);
  rig.player->Revive();
  EXPECT_FALSE(PlayerController::isDead);
  EXPECT_TRUE(rig.player->immune);
  EXPECT_EQ(rig.camera->cameraMode, CameraMode::FPS);
  EXPECT_FALSE(rig.weaponCollider->isTrigger());
  EXPECT_FALSE(rig.player->IsRunning(rig.player->deathRoutine));
  EXPECT_TRUE(rig.player->weaponMovementEnabled);
  for (engine::Rigidbody* limb : rig.limbs) {
    EXPECT_TRUE(limb->isKinematic()) << limb->name();
    EXPECT_EQ(limb->velocity(), Vec3(0.0f)) << limb->name();
    EXPECT_EQ(limb->angularVelocity(), Vec3(0.0f)) << limb->name();
  }
  rig.Steps(3);
  // Carried by the character from here on, not falling on their own.
  for (engine::Rigidbody* limb : rig.limbs) EXPECT_TRUE(limb->isKinematic()) << limb->name();
  EXPECT_TRUE(rig.weapon->isKinematic());
  EXPECT_FALSE(rig.weapon->useGravity());
  EXPECT_EQ(rig.weapon->constraints(), engine::RigidbodyConstraints::FreezePosition);
  EXPECT_LT(AngleBetween(rig.weapon->rotation(), engine::kIdentity), 1.0f);
  // The run starts afresh: the character heads down the route again.
  const float z = rig.player->transform().position().z;
  rig.Steps(20);
  EXPECT_GT(rig.player->transform().position().z, z + 0.1f);
}

TEST(Death, ReviveStillWorksAfterTheCountdownHasEnded) {
  DeathRig rig;
  rig.player->Death();
  // The count of 6 runs out after 6 s with no death timer, so 6.5 s is past the end. Coarse frames
  // of 0.1 s keep the test short.
  rig.driver().StepSeconds(6.5f, 0.1f);
  ASSERT_FALSE(rig.reviveButton->activeSelf());
  rig.player->Revive();
  EXPECT_FALSE(PlayerController::isDead);
  EXPECT_TRUE(rig.player->IsRunning(rig.player->characterMovementRoutine));
}

TEST(Death, ImmunityLastsReviveImmunityTimeOfRealTimeAlsoInSlowMotion) {
  for (const float timeScale : {1.0f, 0.2f}) {
    DeathRig rig;
    rig.player->Death();
    rig.player->Revive();
    // Set after Revive, so the immunity is already running when time slows. At 0.2 the 0.9 s
    // stepped next are only 0.18 s of game time.
    rig.time().SetTimeScale(timeScale);
    rig.driver().StepSeconds(0.9f, kStep);
    rig.Touch();
    EXPECT_FALSE(PlayerController::isDead) << "scale " << timeScale;
    // 0.9 + 0.15 = 1.05 s, just past the immunity time of 1 s. The first touch falls before that
    // limit and the second after it.
    rig.driver().StepSeconds(0.15f, kStep);
    EXPECT_FALSE(rig.player->immune) << "scale " << timeScale;
    rig.Touch();
    EXPECT_TRUE(PlayerController::isDead) << "scale " << timeScale;
  }
}

TEST(Death, TouchingAnEnemyWeaponWhileDeadDoesNothingMore) {
  DeathRig rig(WithDeathTimer(0.0f));
  rig.player->Death();
  rig.driver().StepSeconds(1.0f, kStep);
  // Starting the countdown again would give a different handle, so equal handles mean that the
  // same routine is still going.
  const engine::RoutineHandle countdown = rig.player->deathRoutine;
  const engine::Vec3 cameraAt = rig.camera->transform().position();
  rig.Touch();
  EXPECT_EQ(rig.player->deathRoutine, countdown);  // the countdown was not restarted
  EXPECT_TRUE(engine::ApproxEqual(rig.camera->transform().position(), cameraAt));
  EXPECT_TRUE(PlayerController::isDead);
}

TEST(Death, ResetGameplayEndsTheCountdownAndTheRagdoll) {
  DeathRig rig;
  rig.player->Death();
  rig.Steps(20);
  rig.player->ResetGameplay();
  EXPECT_FALSE(PlayerController::isDead);
  EXPECT_FALSE(rig.player->IsRunning(rig.player->deathRoutine));
  // The count was due to change every second, so a countdown that survived the reset would alter
  // this text within the 2 s that follow.
  const std::string shown = rig.Text();
  rig.driver().StepSeconds(2.0f, kStep);
  EXPECT_EQ(rig.Text(), shown);
  for (engine::Rigidbody* limb : rig.limbs) EXPECT_TRUE(limb->isKinematic());
  EXPECT_TRUE(rig.weapon->isKinematic());
}

}  // namespace
}  // namespace player_test
