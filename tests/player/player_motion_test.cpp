// The motion arithmetic on its own: the numbers the run, the steering, the
// gauge, the countdown and the camera glide are built from.
#include "game/player/player_motion.h"

#include <gtest/gtest.h>

namespace {

using namespace game::motion;
using engine::Vec2;
using engine::Vec3;

TEST(RunSpeed, GainsOrLosesOneStepWithinTopSpeed) {
  struct Case {
    const char* what;
    float current;
    bool overridePresent;
    bool canMove;
    float targetDistance;
    float expected;
  };
  // speedUp 10, speedDown 20, top 5, stopDistance 3, step 0.02.
  const Case cases[] = {
      {"no enemy: +0.2 per step", 1.0f, false, true, kNoEnemy, 1.2f},
      {"held at top speed", 4.9f, false, true, kNoEnemy, 5.0f},
      {"target beyond stopDistance: keeps gaining", 1.0f, false, true, 3.5f, 1.2f},
      {"target at stopDistance: brakes", 1.0f, false, true, 3.0f, 0.6f},
      {"override anywhere: brakes", 1.0f, true, true, kNoEnemy, 0.6f},
      {"may not move: brakes", 1.0f, false, false, kNoEnemy, 0.6f},
      {"never below zero", 0.1f, true, true, kNoEnemy, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(RunSpeedStep(c.current, 5.0f, c.overridePresent, c.canMove, c.targetDistance, 3.0f, 10.0f, 20.0f,
                             0.02f),
                c.expected, 1e-5f)
        << c.what;
}

TEST(RunFacing, FlattensDampsAndNeverLooksBack) {
  EXPECT_TRUE(engine::ApproxEqual(FacingVector({0, 3, 4}, 0.5f), Vec3(0, 0, 1)));
  EXPECT_TRUE(engine::ApproxEqual(FacingVector({4, 0, 2}, 0.5f), glm::normalize(Vec3(2, 0, 2))));
  // Straight behind, or behind and to the side: forward stays in it.
  EXPECT_TRUE(engine::ApproxEqual(FacingVector({0, 0, -10}, 0.5f), Vec3(0, 0, 1)));
  EXPECT_GT(FacingVector({5, 0, -10}, 0.5f).z, 0.0f);
}

TEST(RunFacing, AnEnemyRightBesideTheRunnerDoesNotTurnItToTheWall) {
  // Just ahead and to either side, or beside and a hair behind: never more than the cap off the track.
  for (Vec3 beside : {Vec3(1.5f, 0, 0.05f), Vec3(-1.5f, 0, 0.05f), Vec3(3, 0, 0.5f), Vec3(2, 0, -0.01f)}) {
    const Vec3 v = FacingVector(beside, 0.3f);
    EXPECT_LE(engine::Angle(Vec3(0, 0, 1), v), kMaxFacingDegrees + 0.01f) << beside.x << "," << beside.z;
    EXPECT_NEAR(glm::length(v), 1.0f, 1e-5f);
  }
}

TEST(RunTurning, BuildsUpToTheCapAndStopsOnTarget) {
  EXPECT_NEAR(TurnRateStep(0.0f, 10.0f, 360.0f, 90.0f, 0.02f), 7.2f, 1e-5f);
  EXPECT_NEAR(TurnRateStep(88.0f, 10.0f, 360.0f, 90.0f, 0.02f), 90.0f, 1e-5f);
  EXPECT_EQ(TurnRateStep(50.0f, 0.4f, 360.0f, 90.0f, 0.02f), 0.0f);
}

TEST(Drag, FractionOfScreenWidthTimesSensitivity) {
  // 54 pixels on a 1080-pixel screen at sensitivity 100.
  EXPECT_TRUE(engine::ApproxEqual(Drag({554, 900}, {500, 900}, 1080.0f, 100.0f), Vec2(5.0f, 0.0f)));
  EXPECT_TRUE(engine::ApproxEqual(Drag({500, 846}, {500, 900}, 1080.0f, 100.0f), Vec2(0.0f, -5.0f)));
  EXPECT_TRUE(engine::ApproxEqual(Drag({554, 900}, {500, 900}, 0.0f, 100.0f), Vec2(0.0f)));
}

TEST(Steering, DragMovesTheGoalPerStepWithinTheLimits) {
  SteerGoal goal;
  SteerStep(goal, {5.0f, 0.0f}, true, 0.02f, 30.0f, 20.0f, 45.0f);
  EXPECT_NEAR(goal.yaw, 0.1f, 1e-6f);
  // Dragging up raises the tip: the pitch goes negative, down to the top limit.
  for (int i = 0; i < 1000; ++i) SteerStep(goal, {100.0f, 100.0f}, true, 0.02f, 30.0f, 20.0f, 45.0f);
  EXPECT_FLOAT_EQ(goal.pitch, -30.0f);
  EXPECT_FLOAT_EQ(goal.yaw, 45.0f);
  // A drag is ignored while steering is off, but tighter limits still hold.
  SteerStep(goal, {-100.0f, -100.0f}, false, 0.02f, 10.0f, 20.0f, 15.0f);
  EXPECT_FLOAT_EQ(goal.pitch, -10.0f);
  EXPECT_FLOAT_EQ(goal.yaw, 15.0f);
}

TEST(Steering, GoalYawIsAddedToTheHeading) {
  const engine::Quat turned = engine::Euler(0.0f, 20.0f, 0.0f);
  EXPECT_NEAR(NegativeHeading(turned), -20.0f, 1e-3f);
  const Vec3 tip = SteerRotation(SteerGoal{}, turned) * engine::axis::kForward;
  EXPECT_TRUE(engine::ApproxEqual(tip, turned * engine::axis::kForward));
}

TEST(ChargeGauge, TapsFillLossesDrainWithinBounds) {
  float amount = 0.0f;
  for (int i = 0; i < 10; ++i) amount = ChargeStep(amount, 0.0f, 0.02f, true, 0.15f);
  EXPECT_FLOAT_EQ(amount, 1.0f);
  amount = ChargeStep(amount, 0.0f, 0.02f, true, 0.15f);
  EXPECT_FLOAT_EQ(amount, 1.0f);
  EXPECT_NEAR(ChargeStep(0.5f, 0.5f, 0.2f, false, 0.15f), 0.4f, 1e-6f);
  EXPECT_FLOAT_EQ(ChargeStep(0.05f, 0.5f, 1.0f, false, 0.15f), 0.0f);
  EXPECT_FLOAT_EQ(NeedleAngle(0.0f), 120.0f);
  EXPECT_FLOAT_EQ(NeedleAngle(0.5f), 0.0f);
  EXPECT_FLOAT_EQ(NeedleAngle(1.0f), -120.0f);
}

TEST(Countdown, WholeSecondsHeldWithinTheCount) {
  const std::pair<float, const char*> cases[] = {
      {7.5f, "6"}, {6.0f, "6"}, {5.01f, "6"}, {5.0f, "5"}, {0.2f, "1"}, {0.0f, "0"}, {-0.3f, "0"}};
  for (const auto& [timer, text] : cases) EXPECT_EQ(CountdownText(timer, 6), text) << timer;
  EXPECT_EQ(CountdownText(2.0f, -3), "0");  // a nonsense count never shows below zero
}

TEST(Glide, FractionOfTheRemainingWayClampedToOne) {
  EXPECT_TRUE(engine::ApproxEqual(GlidePosition({0, 0, 0}, {10, 0, 0}, 0.1f), Vec3(1, 0, 0)));
  EXPECT_TRUE(engine::ApproxEqual(GlidePosition({0, 0, 0}, {10, 0, 0}, 3.0f), Vec3(10, 0, 0)));
  EXPECT_TRUE(engine::ApproxEqual(GlidePosition({0, 0, 0}, {10, 0, 0}, -1.0f), Vec3(0, 0, 0)));
}

}  // namespace
