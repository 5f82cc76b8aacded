// The finger-steered weapon: drag per step, limits, the heading carried by
// the weapon, the rest pose and the snap back when steering is switched off.
#include "player_fixture.h"

namespace player_test {
namespace {

// A rig running with a still character (no turning, no route progress) and a
// weapon that reaches its goal each step, so the weapon shows the goal itself.
struct SteerRig : PlayerRig {
  explicit SteerRig(float heading = 0.0f)
      : PlayerRig(Level({{0, 0, 100}}, {}, [](PlayerController& p) {
          p.canRotate = false;
          p.canMove = false;
          p.weaponSpeed = 1.0f;
        })) {
    Step();
    body->SetRotation(engine::Euler(0.0f, heading, 0.0f));
    player->BeginGameplay();
    player->canMove = false;
    Step();
  }
  // Drags by `pixels` every frame for `frames` frames (one physics step each).
  void Drag(Vec2 pixels, int frames) {
    driver().Press(finger);
    Step();
    for (int i = 0; i < frames; ++i) {
      finger += pixels;
      driver().Move(finger);
      Step();
    }
    driver().Release();
    Step();
    Step();
  }
  // The weapon's world Euler angles (pitch, yaw).
  Vec2 WeaponAngles() const {
    const Vec3 e = engine::ToEuler(weapon->rotation());
    auto wrap = [](float a) { return a > 180.0f ? a - 360.0f : a; };
    return {wrap(e.x), wrap(e.y)};
  }
  Vec2 finger{540, 960};
};

TEST(Steering, ADragOfFivePerFrameMovesTheGoalYawATenthOfADegreePerStep) {
  SteerRig rig;
  EXPECT_TRUE(rig.player->weaponMovementEnabled);
  // 54 px of 1080 at sensitivity 100 is a drag of 5; a 0.02 s step turns the goal 0.1°.
  rig.Drag({54.0f, 0.0f}, 20);
  // The drag is read one frame late (input comes after the step), and the
  // frame that ends the drag still carries it: 20 steps in all.
  EXPECT_NEAR(rig.WeaponAngles().y, 20 * 0.1f, 0.02f);
  EXPECT_NEAR(rig.WeaponAngles().x, 0.0f, 1e-3f);
}

TEST(Steering, DragUpRaisesTheTipAndRightSwingsItRight) {
  SteerRig rig;
  rig.Drag({54.0f, 54.0f}, 10);
  const Vec3 tip = rig.weapon->rotation() * engine::axis::kForward;
  EXPECT_GT(tip.y, 0.0f);
  EXPECT_GT(tip.x, 0.0f);
}

TEST(Steering, TheGoalStaysWithinItsLimits) {
  struct Case {
    Vec2 drag;
    Vec2 expected;  // pitch, yaw
  };
  // Top limit 30 (tip raised: negative pitch), bottom 20, sideways 45.
  const Case cases[] = {{{0.0f, 2000.0f}, {-30.0f, 0.0f}},
                        {{0.0f, -2000.0f}, {20.0f, 0.0f}},
                        {{2000.0f, 0.0f}, {0.0f, 45.0f}},
                        {{-2000.0f, 0.0f}, {0.0f, -45.0f}}};
  for (const Case& c : cases) {
    SteerRig rig;
    rig.Drag(c.drag, 20);
    EXPECT_NEAR(rig.WeaponAngles().x, c.expected.x, 0.01f) << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(rig.WeaponAngles().y, c.expected.y, 0.01f) << c.drag.x << "," << c.drag.y;
  }
}

TEST(Steering, LimitsHoldWhileDragsAreIgnored) {
  SteerRig rig;
  rig.Drag({0.0f, 2000.0f}, 10);
  ASSERT_NEAR(rig.WeaponAngles().x, -30.0f, 0.01f);
  rig.player->canRotateWeapon = false;
  rig.player->weaponTopLimitX = 10.0f;
  rig.Drag({2000.0f, 2000.0f}, 10);
  EXPECT_NEAR(rig.WeaponAngles().x, -10.0f, 0.01f);
  EXPECT_NEAR(rig.WeaponAngles().y, 0.0f, 0.01f);
}

TEST(Steering, TheWeaponFollowsTheCharactersHeading) {
  SteerRig rig(20.0f);
  rig.Steps(3);
  // Goal yaw 0 on a character turned 20° right: the weapon points 20° right,
  // straight ahead of the character.
  EXPECT_NEAR(rig.WeaponAngles().y, 20.0f, 0.01f);
  rig.body->SetRotation(engine::Euler(0.0f, -35.0f, 0.0f));
  rig.Steps(2);
  EXPECT_NEAR(rig.WeaponAngles().y, -35.0f, 0.01f);
}

TEST(Steering, TheWeaponCoversWeaponSpeedOfTheWayEachStep) {
  SteerRig rig;
  rig.player->weaponSpeed = 0.5f;
  rig.input->sensitivity = 100000.0f;  // one frame of drag takes the goal to the 45° limit
  rig.Drag({54.0f, 0.0f}, 1);
  std::vector<float> gap;
  for (int i = 0; i < 6; ++i) {
    gap.push_back(45.0f - rig.WeaponAngles().y);
    rig.Step();
  }
  for (size_t i = 1; i < gap.size(); ++i) EXPECT_NEAR(gap[i], 0.5f * gap[i - 1], 0.05f) << i;
}

TEST(Steering, DisabledSnapsTheWeaponStraightAndHomeAtOnce) {
  SteerRig rig;
  rig.Drag({54.0f, 54.0f}, 20);
  const Vec3 home = rig.player->weaponLocalPosition;
  rig.weapon->transform().SetLocalPosition(home + Vec3(0.0f, 0.5f, 0.0f));
  rig.player->SetWeaponMovement(PlayerController::WeaponMovementTypes::Disabled);
  EXPECT_TRUE(engine::ApproxEqual(rig.weapon->transform().localPosition(), home));
  EXPECT_LT(AngleBetween(rig.weapon->transform().rotation(), engine::kIdentity), 1e-3f);
  EXPECT_FALSE(rig.player->weaponMovementEnabled);
  EXPECT_FALSE(rig.player->IsRunning(rig.player->weaponMovementRoutine));
  rig.Drag({54.0f, 54.0f}, 10);
  EXPECT_LT(AngleBetween(rig.weapon->rotation(), engine::kIdentity), 1e-3f);
}

TEST(Steering, RestPoseSettlesStraightAheadWithASlowSway) {
  SteerRig rig;
  rig.Drag({2000.0f, 2000.0f}, 10);
  rig.player->SetWeaponMovement(PlayerController::WeaponMovementTypes::Static);
  EXPECT_FALSE(rig.player->weaponMovementEnabled);
  rig.Steps(60);
  float most = 0.0f;
  for (int i = 0; i < 200; ++i) {
    rig.Step();
    most = std::max(most, AngleBetween(rig.weapon->rotation(), engine::kIdentity));
    // Drags do nothing now.
    rig.driver().Press({540, 960});
    rig.driver().Move({900, 1500});
  }
  rig.driver().Release();
  EXPECT_LT(most, 1.05f);
  EXPECT_GT(most, 0.3f);
}

}  // namespace
}  // namespace player_test
