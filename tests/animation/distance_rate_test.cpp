// Far from the viewpoint an animator is evaluated every other frame with the
// time of both; near it, or with no viewpoint named, every frame.
#include "animation_fixture.h"

#include "engine/animation/animation_system.h"

namespace test {
namespace {

class DistanceRate : public AnimationFixture {
 protected:
  void SetUp() override {
    clips["slide"] = SlideClip("Bone", 0.0f, 10.0f, 10.0f);
    Animate(R"({"type": "AnimatorController", "layers": [{"states": [{"name": "Slide", "clip": "slide"}]}]})");
    driver.Step();
  }
  // How many of `frames` frames moved the bone.
  int FramesThatMoved(int frames) {
    int moved = 0;
    for (int i = 0; i < frames; ++i) {
      const float before = X();
      driver.Step();
      moved += X() != before;
    }
    return moved;
  }
};

TEST_F(DistanceRate, AFarAnimatorSkipsEveryOtherFrameAndLosesNoTime) {
  const float far = AnimationSystem::kHalfRateDistance + 5.0f, near = AnimationSystem::kHalfRateDistance - 5.0f;
  struct Case {
    const char* name;
    bool viewpoint;
    float distance;
    int movedOfTen;
  } cases[] = {{"no viewpoint", false, far, 10}, {"near", true, near, 10}, {"far", true, far, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* eye = world.CreateObject("Eye");
    eye->transform().SetPosition({0, 0, c.distance});
    world.GetSystem<AnimationSystem>().SetViewpoint(c.viewpoint ? &eye->transform() : nullptr);
    const float start = X();
    EXPECT_EQ(FramesThatMoved(10), c.movedOfTen);
    // A skipped frame's time is given at the next evaluation: brought near
    // for one more frame, the figure has slid for all eleven.
    eye->transform().SetPosition({0, 0, 1});
    driver.Step();
    EXPECT_NEAR(X() - start, 11 * (1.0f / 60.0f), 1e-4f);
    world.DestroyImmediate(eye);
  }
}

TEST_F(DistanceRate, AViewpointThatGoesAwayLeavesEveryAnimatorAtFullRate) {
  GameObject* eye = world.CreateObject("Eye");
  eye->transform().SetPosition({0, 0, 500});
  world.GetSystem<AnimationSystem>().SetViewpoint(&eye->transform());
  world.DestroyImmediate(eye);
  EXPECT_EQ(FramesThatMoved(6), 6);
}

}  // namespace
}  // namespace test
