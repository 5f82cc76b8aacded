// The drag input on a 1080-pixel-wide screen.
#include "player_fixture.h"

namespace player_test {
namespace {

TEST(InputManager, DragIsPointerTravelOverScreenWidthTimesSensitivity) {
  PlayerRig rig;
  game::InputManager::delta = Vec2(7.0f);  // whatever a previous frame left
  rig.driver().Press({500, 900});
  rig.Step();
  // A fresh press only marks the spot (the frames before it left the drag at zero).
  EXPECT_EQ(game::InputManager::delta, Vec2(7.0f));
  rig.driver().Move({554, 846});
  rig.Step();
  EXPECT_NEAR(game::InputManager::delta.x, 5.0f, 1e-4f);
  EXPECT_NEAR(game::InputManager::delta.y, -5.0f, 1e-4f);
  // Holding the finger still is no drag; lifting it is none from the next frame on.
  rig.Step();
  EXPECT_EQ(game::InputManager::delta, Vec2(0.0f));
  rig.driver().Move({600, 846});
  rig.Step();
  EXPECT_GT(game::InputManager::delta.x, 0.0f);
  rig.driver().Release();
  rig.Step();
  EXPECT_EQ(game::InputManager::delta, Vec2(0.0f));
  rig.Step();
  EXPECT_EQ(game::InputManager::delta, Vec2(0.0f));
}

TEST(InputManager, ANewPressDoesNotJumpFromTheLastTouch) {
  PlayerRig rig;
  rig.driver().Press({100, 100});
  rig.Step();
  rig.driver().Release();
  rig.Step();
  rig.driver().Press({900, 1500});
  rig.Step();
  rig.driver().Move({910, 1500});
  rig.Step();
  EXPECT_NEAR(game::InputManager::delta.x, 100.0f * 10.0f / 1080.0f, 1e-4f);
  EXPECT_NEAR(game::InputManager::delta.y, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace player_test
