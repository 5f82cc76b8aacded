// The run along the route, braking and turning for enemies, killing those run
// past, the charge run, the slow motion and the tap-fast charge.
#include "player_fixture.h"

#include "game/player/player_motion.h"
#include "game/report/play_counter.h"

namespace player_test {
namespace {

using Status = EnemyController::CameraStatus;

// Starts the run after the scene's first frame.
void StartRun(PlayerRig& rig) {
  rig.Step();
  rig.player->BeginGameplay();
}

// Tracks in these tests that lead straight ahead run along +z from the origin, so this one
// coordinate tells how far the character has come.
float Z(const PlayerRig& rig) { return rig.player->transform().position().z; }

TEST(Locomotion, AcceleratesBySpeedUpPerSecEachStepToTopSpeed) {
  PlayerRig rig(Level({{0, 0, 100}}));
  StartRun(rig);
  std::vector<float> z{Z(rig)};
  for (int i = 0; i < 40; ++i) {
    rig.Step();
    z.push_back(Z(rig));
  }
  // Each step the speed gains 10 × 0.02 = 0.2, so the distance covered per
  // step grows by 0.2 × 0.02 until it reaches 5 × 0.02 at top speed.
  std::vector<float> perStep;
  // The speed is judged from positions, not from the player's own field, so the move really has to
  // reach the transform. The expected gaps are 0.004, 0.008, 0.012 and so on up to 0.1.
  for (size_t i = 1; i < z.size(); ++i) perStep.push_back(z[i] - z[i - 1]);
  // Leading gaps of zero are skipped, because a move handed to the body may show in the transform
  // a step later.
  const auto first = std::find_if(perStep.begin(), perStep.end(), [](float d) { return d > 1e-6f; });
  ASSERT_NE(first, perStep.end());
  EXPECT_NEAR(*first, 0.2f * kStep, 1e-4f);
  // Stops short of top speed, since the step that meets the cap may gain less than the full 0.004.
  // From zero, 5 / 0.2 gives 25 steps of acceleration, so 40 steps leave several at constant
  // speed.
  for (auto it = first + 1; it != perStep.end() && *it < 5.0f * kStep - 1e-4f; ++it)
    EXPECT_NEAR(*it - *(it - 1), 0.2f * kStep, 1e-4f);
  EXPECT_NEAR(perStep.back(), 5.0f * kStep, 1e-4f);
  // Exact equality holds because the speed is clamped to the top value rather than approaching it.
  EXPECT_EQ(rig.player->speed, 5.0f);
}

// The route is about 13.7 units long. At 0.1 per step, 400 steps could cover more than 35, so
// ending at the last point shows that the character stops there rather than just arriving late.
TEST(Locomotion, FollowsTheRouteAndStopsAtItsLastPoint) {
  PlayerRig rig(Level({{0, 0, 4}, {4, 0, 8}, {4, 0, 12}}, {}, [](PlayerController& p) { p.canRotate = false; }));
  StartRun(rig);
  bool passedCorner = false;
  for (int i = 0; i < 400; ++i) {
    rig.Step();
    const Vec3 at = rig.player->transform().position();
    // Latched over the whole run. At most 0.1 is covered per step, so a character that goes
    // through the corner cannot jump across the 0.25 radius between two samples.
    passedCorner |= glm::distance(at, Vec3(4, 0, 8)) < 0.25f;
  }
  EXPECT_TRUE(passedCorner);
  EXPECT_LT(glm::distance(rig.player->transform().position(), Vec3(4, 0, 12)), 0.25f);
}

TEST(Locomotion, BrakesForNearTargetsTurnsForFarOnesAndStopsForAnyOverride) {
  struct Case {
    const char* what;
    RigOptions::Enemy enemy;
    bool moves;
    bool turnsRight;
  };
  const Case cases[] = {
      {"target inside stopDistance: stands", {{0.0f, 0.0f, 2.5f}, Status::Target}, false, false},
      {"target between stop and turn distance: runs and faces it", {{3.0f, 0.0f, 6.0f}, Status::Target}, true, true},
      {"target beyond turnDistance: runs straight", {{6.0f, 0.0f, 40.0f}, Status::Target}, true, false},
      {"override far away: stands", {{0.0f, 0.0f, 500.0f}, Status::Override}, false, false},
      {"deactivated: ignored", {{0.0f, 0.0f, 2.5f}, Status::Deactivated}, true, false},
  };
  // A fresh rig for each case keeps speed and heading from carrying over into the next one.
  for (const Case& c : cases) {
    PlayerRig rig(Level({{0, 0, 100}}, {c.enemy}));
    StartRun(rig);
    rig.Steps(15);
    // Comparing the two bools checks both directions at once. Fifteen steps from rest cover up to
    // 0.004 × (1 + 2 + ... + 15) = 0.48, far above the 0.05 that counts as moving.
    EXPECT_EQ(Z(rig) > 0.05f, c.moves) << c.what;
    EXPECT_EQ(rig.Heading() > 1.0f, c.turnsRight) << c.what << ": heading " << rig.Heading();
  }
}

TEST(Locomotion, AnOverrideBrakesARunningCharacterUntilItsStatusChanges) {
  // The enemy starts out deactivated so that the run can reach top speed before there is anything
  // to brake for.
  PlayerRig rig(Level({{0, 0, 100}}, {{{0.0f, 0.0f, 500.0f}, Status::Deactivated}}));
  StartRun(rig);
  rig.Steps(40);  // at top speed
  rig.enemies[0]->cameraStatus = Status::Override;
  // 20 × 0.02 = 0.4 lost per step: standing within 13 steps.
  rig.Steps(14);
  // Sampled once the speed is used up. The five further steps must not change it, which shows that
  // braking ends at zero and does not turn into running backwards.
  float before = Z(rig);
  rig.Steps(5);
  EXPECT_NEAR(Z(rig), before, 1e-4f);
  rig.player->canOverride = false;  // overrides no longer count
  rig.Steps(5);
  EXPECT_GT(Z(rig), before + 1e-3f);
  // Five steps of running have brought the speed to at most 1.0, which braking takes off in three
  // steps, so 20 are ample before the next sample.
  rig.player->canOverride = true;
  rig.Steps(20);
  before = Z(rig);
  rig.enemies[0]->cameraStatus = Status::Deactivated;
  rig.Steps(5);
  EXPECT_GT(Z(rig), before + 1e-3f);
}

TEST(Locomotion, AStopBeforeAnEnemyLeftStandingCallsItForwardThenMovesOnPastIt) {
  // The counters are shared by the whole process, so totals left by earlier tests would spoil the
  // exact values checked at the end.
  game::PlayCounter::ResetAll();
  PlayerRig rig(Level({{0, 0, 100}}, {{{0.0f, 0.0f, 2.5f}, Status::Target}}));
  EnemyController& enemy = *rig.enemies[0];
  StartRun(rig);
  // The casts cut off fractions of a step. The checks therefore sit five steps (0.1 s) before and
  // after each moment, never on it.
  const int callForward = static_cast<int>(game::motion::kCallForwardSeconds / kStep);
  const int moveOn = static_cast<int>(game::motion::kMoveOnSeconds / kStep);
  rig.Steps(callForward - 5);
  EXPECT_NEAR(Z(rig), 0.0f, 1e-4f);
  EXPECT_FALSE(enemy.activated) << "woken too soon";
  rig.Steps(10);
  EXPECT_TRUE(enemy.activated) << "a dormant enemy in reach is woken, as if its trigger had met the runner";
  EXPECT_EQ(enemy.cameraStatus, Status::Target);
  // The steps so far add up to callForward + 5, so this brings the total to moveOn - 5, and the
  // next ten to moveOn + 5.
  rig.Steps(moveOn - callForward - 10);
  EXPECT_NEAR(Z(rig), 0.0f, 1e-4f) << "still standing just before it moves on";
  rig.Steps(10);
  // Moving on works by deactivating the enemy: a deactivated one no longer brakes the run, so the
  // character can pass it.
  EXPECT_EQ(enemy.cameraStatus, Status::Deactivated);
  rig.Steps(100);
  // The enemy stands at z = 2.5, so being beyond 3 means it has been passed, which the next check
  // relies on.
  EXPECT_GT(Z(rig), 3.0f);
  EXPECT_TRUE(enemy.isDead) << "run past, as any enemy the runner passes";
  // The whole stop, about kMoveOnSeconds, is the longest one.
  const int64_t longest = game::PlayCounter::ValueOf("runner.longestStopTenths");
  // The counter holds whole tenths of a second, and the stop is noticed on step boundaries, hence
  // a range instead of one value.
  EXPECT_GE(longest, static_cast<int64_t>(game::motion::kMoveOnSeconds * 10.0f) - 1);
  EXPECT_LE(longest, static_cast<int64_t>(game::motion::kMoveOnSeconds * 10.0f) + 2);
  EXPECT_EQ(game::PlayCounter::ValueOf("runner.movedOn"), 1);
}

TEST(Locomotion, KillsEveryEnemyAtOrBehindTheCharacter) {
  // Sides and statuses differ on purpose: only the position along the track decides who is killed,
  // not the sideways distance of 2 or the camera status.
  PlayerRig rig(Level({{0, 0, 100}}, {{{2.0f, 0.0f, -1.0f}, Status::Target},
                                     {{-2.0f, 0.0f, 1.0f}, Status::Deactivated},
                                     {{0.0f, 0.0f, 30.0f}, Status::Deactivated}}));
  StartRun(rig);
  rig.Step();
  EXPECT_TRUE(rig.enemies[0]->isDead);  // behind from the start: the first step
  EXPECT_FALSE(rig.enemies[1]->isDead);
  while (Z(rig) < 1.0f) rig.Step();
  // The loop ends as soon as z reaches 1. The comparison with the enemies sees that position on
  // the following step.
  rig.Step();
  EXPECT_TRUE(rig.enemies[1]->isDead);  // run past: the next step
  EXPECT_FALSE(rig.enemies[2]->isDead);
}

TEST(Locomotion, DestroyedEnemiesAreSkipped) {
  PlayerRig rig(Level({{0, 0, 100}}, {{{0.0f, 0.0f, 2.5f}, Status::Target}}));
  StartRun(rig);
  rig.Steps(5);
  EXPECT_NEAR(Z(rig), 0.0f, 1e-4f);
  rig.world().Destroy(&rig.enemies[0]->gameObject());
  rig.Steps(10);
  EXPECT_GT(Z(rig), 0.05f);
  // The destroyed enemy keeps its entry in the map's list, so code that walks the list must check
  // each entry and cannot count on it being removed.
  EXPECT_EQ(rig.map->enemies.size(), 1u);
}

TEST(Locomotion, NeverTurnsToFaceBackwards) {
  // The route leads back and to the right: the character turns right but keeps facing forward.
  PlayerRig rig(Level({{6, 0, -10}}));
  StartRun(rig);
  // The largest turn of the whole run is kept, as a heading that swung too far and came back would
  // not show at the end. Above 10° proves that it turned at all.
  float most = 0.0f;
  for (int i = 0; i < 200; ++i) {
    rig.Step();
    most = std::max(most, std::abs(rig.Heading()));
  }
  EXPECT_GT(most, 10.0f);
  EXPECT_LT(most, 90.0f);
}

TEST(Locomotion, TurningRateBuildsUpAndIsCapped) {
  PlayerRig rig(Level({{0, 0, 100}}, {{{6.0f, 0.0f, 5.0f}, Status::Target}}, [](PlayerController& p) {
                   // The rate gains 100 × 0.02 = 2 per step and meets the cap of 10 on the fifth.
                   // Twelve steps turn at most 0.04 + 0.08 + 0.12 + 0.16 + 8 × 0.2 = 2°, while the
                   // enemy lies about 50° to the right, so the turn is still under way when it
                   // ends.
                   p.angleUpPerSec = 100.0f;
                   p.angleSpeed = 10.0f;
                   p.stopDistance = 0.0f;
                 }));
  StartRun(rig);
  std::vector<float> heading{rig.Heading()};
  for (int i = 0; i < 12; ++i) {
    rig.Step();
    heading.push_back(rig.Heading());
  }
  // 2, 4, 6 ... degrees per second of turning rate, at most 10: 0.2° per step at the cap.
  float largest = 0.0f;
  for (size_t i = 1; i < heading.size(); ++i) largest = std::max(largest, heading[i] - heading[i - 1]);
  EXPECT_GT(heading.back(), 0.5f);
  EXPECT_NEAR(largest, 10.0f * kStep, 0.02f);
}

TEST(Locomotion, ChargeRunGoesStraightDownTheTrackAndStraightensUp) {
  PlayerRig rig(Level({{20, 0, 1}}));
  StartRun(rig);
  // A heading of 30° and a route point far to the right would both pull the run sideways if the
  // charge heeded them. Ten units along that heading would shift x by 5.
  rig.body->SetRotation(engine::Euler(0.0f, 30.0f, 0.0f));
  rig.player->BeginCharge();
  // One step lets the charge take hold before the start is sampled.
  rig.Step();
  const Vec3 start = rig.player->transform().position();
  rig.Steps(50);
  const Vec3 end = rig.player->transform().position();
  // 50 × 10 × 0.02 = 10 units, with no build-up: the tolerance is a quarter of a single 0.2 step.
  EXPECT_NEAR(end.z - start.z, 50 * 10.0f * kStep, 0.05f);
  EXPECT_NEAR(end.x, start.x, 1e-4f);
  EXPECT_LT(std::abs(rig.Heading()), 0.5f);
}

TEST(Locomotion, IdleAndResetStopTheMovementRoutine) {
  PlayerRig rig(Level({{0, 0, 100}}));
  StartRun(rig);
  rig.Steps(30);
  rig.player->SetCharacterMovement(PlayerController::MovementType::Idle, 0.0f);
  const float stopped = Z(rig);
  rig.Steps(10);
  EXPECT_NEAR(Z(rig), stopped, 0.2f);  // at most the move already handed to the body
  // The second sample is compared exactly, because by now no pending move is left.
  const float still = Z(rig);
  rig.Steps(10);
  EXPECT_EQ(Z(rig), still);
  rig.player->SetCharacterMovement(PlayerController::MovementType::Reset, 0.0f);
  // Checked before any step: the reset places the character at the origin at once. The steps after
  // it show that nothing carries it off again.
  EXPECT_EQ(rig.player->transform().position(), Vec3(0.0f));
  rig.Steps(5);
  EXPECT_TRUE(engine::ApproxEqual(rig.player->transform().position(), Vec3(0.0f)));
}

TEST(Locomotion, ALevelWithoutRoutePointsLeavesTheCharacterStanding) {
  PlayerRig rig(Level({}));
  // Capturing begins after the rig is built, so the message has to come from starting or stepping
  // the run.
  engine::log::Capture logs;
  StartRun(rig);
  rig.Steps(10);
  EXPECT_EQ(rig.player->transform().position(), Vec3(0.0f));
  EXPECT_TRUE(logs.Contains("no route points"));
}

// --- slow motion and the tap-fast charge ------------------------------------

struct ThrowRig : PlayerRig {
  explicit ThrowRig(RigOptions options = {}) : PlayerRig(options) {
    Step();
    player->BeginThrow();
  }
  // A tap needs a step with the finger down and another with it up, so that the next press counts
  // as a new one. It costs 0.04 s of real time, during which the slow-down goes on.
  void Tap() {
    driver().Press({540, 960});
    Step();
    driver().Release();
    Step();
  }
};

TEST(ChargePhase, TimeSlowsOverPointFourRealSecondsAndThePhysicsStepShrinksWithIt) {
  ThrowRig rig;
  EXPECT_TRUE(rig.chargePanel->activeSelf());
  rig.Steps(10);  // 0.2 s of real time: half way
  // 0.2 of the 0.4 s gives 1 - 0.8 × 0.5 = 0.6. One step changes the scale by 0.04, so the
  // tolerance allows for being a step off.
  EXPECT_NEAR(rig.time().timeScale(), 1.0f - 0.8f * 0.5f, 0.05f);
  EXPECT_NEAR(rig.time().fixedDeltaTime() / rig.time().timeScale(), kStep, 1e-5f);
  rig.Steps(15);
  EXPECT_FLOAT_EQ(rig.time().timeScale(), 0.2f);
  EXPECT_FLOAT_EQ(rig.time().fixedDeltaTime(), kStep * 0.2f);
  EXPECT_FALSE(rig.player->IsSlowingDown());
}

TEST(ChargePhase, ANonsenseSlowDownLeavesTimeAtItsNormalPace) {
  // Must exist before the rig, whose constructor begins the throw and so triggers the message
  // about the setting.
  engine::log::Capture logs;
  ThrowRig rig(Authored([](PlayerController& p) { p.slowTimeAmount = -0.5f; }));
  rig.Steps(30);
  EXPECT_EQ(rig.time().timeScale(), 1.0f);
  EXPECT_EQ(rig.time().fixedDeltaTime(), kStep);
  EXPECT_TRUE(logs.Contains("slowTimeAmount"));
  rig.Tap();
  EXPECT_GT(PlayerController::chargeAmount, 0.0f);  // the charge itself still runs
}

TEST(ChargePhase, TapsFillTheGaugeAndItDrainsPerRealSecond) {
  // Without drain, ten taps of 0.1 add up to exactly full, and the eleventh shows the cap.
  ThrowRig rig(Authored([](PlayerController& p) { p.decreasePerSec = 0.0f; }));
  EXPECT_EQ(PlayerController::chargeAmount, 0.0f);
  for (int i = 0; i < 10; ++i) rig.Tap();
  EXPECT_FLOAT_EQ(PlayerController::chargeAmount, 1.0f);
  rig.Tap();
  EXPECT_FLOAT_EQ(PlayerController::chargeAmount, 1.0f);
  EXPECT_LT(AngleBetween(rig.needle->rotation(), engine::Euler(0.0f, 0.0f, -120.0f)), 0.01f);

  // Left alone under full slow motion, 0.5 per real second.
  rig.player->decreasePerSec = 0.5f;
  // These 0.6 s drain the full gauge to about 0.7. The next real second takes it to 0.2, and the
  // last two empty it.
  rig.Steps(30);
  ASSERT_FLOAT_EQ(rig.time().timeScale(), 0.2f);
  const float before = PlayerController::chargeAmount;
  // Under a time scale of 0.2, a drain counted in game time would lose just 0.1 here instead of
  // 0.5.
  rig.Steps(50);  // one real second
  EXPECT_NEAR(PlayerController::chargeAmount, before - 0.5f, 1e-3f);
  rig.Steps(100);
  EXPECT_EQ(PlayerController::chargeAmount, 0.0f);
  EXPECT_LT(AngleBetween(rig.needle->rotation(), engine::Euler(0.0f, 0.0f, 120.0f)), 0.01f);
}

TEST(ChargePhase, TheGaugeHoldsWhileTimeStandsStill) {
  ThrowRig rig;
  rig.Tap();
  rig.Tap();
  rig.time().SetTimeScale(0.0f);  // the power-up tutorial's pause
  rig.Steps(25);
  // A real-time rate worked out by dividing by a time scale of zero would give infinity or NaN,
  // and a NaN charge would never recover.
  EXPECT_TRUE(std::isfinite(PlayerController::chargeAmount));
  EXPECT_GE(PlayerController::chargeAmount, 0.0f);
}

TEST(ChargePhase, SwitchingOffRestoresNormalTimeAtOnceEvenMidRamp) {
  ThrowRig rig;
  rig.Tap();
  rig.Tap();
  // Two taps and these steps make eight, 0.16 s into the 0.4 s slow-down, so the scale is near
  // 0.68 and still falling.
  rig.Steps(4);
  ASSERT_LT(rig.time().timeScale(), 0.9f);
  const float kept = PlayerController::chargeAmount;
  ASSERT_GT(kept, 0.0f);
  rig.player->SetActiveChargeRoutine(false);
  EXPECT_EQ(rig.time().timeScale(), 1.0f);
  EXPECT_EQ(rig.time().fixedDeltaTime(), kStep);
  EXPECT_FALSE(rig.chargePanel->activeSelf());
  // Longer than the rest of the slow-down, so a ramp left running would pull the scale down again
  // and be noticed.
  rig.Steps(30);
  EXPECT_EQ(rig.time().timeScale(), 1.0f);
  EXPECT_EQ(rig.time().fixedDeltaTime(), kStep);
  // The charge keeps its last value for the throw: no more taps, no more loss.
  rig.Tap();
  EXPECT_EQ(PlayerController::chargeAmount, kept);
  // A new tap phase starts from zero.
  rig.player->SetActiveChargeRoutine(true);
  EXPECT_EQ(PlayerController::chargeAmount, 0.0f);
}

}  // namespace
}  // namespace player_test
