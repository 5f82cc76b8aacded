// Layers blend by their run-time weights (0 removes a layer's effect), masks
// keep a layer to its bones, and an animator that is off leaves the pose alone.
#include "animation_fixture.h"

namespace test {
namespace {

constexpr const char* kLayered = R"({
  "type": "AnimatorController",
  "layers": [
    {"name": "Base", "states": [{"name": "Stand", "clip": "base"}]},
    {"name": "Grip", "weight": 1, "states": [{"name": "Hold", "clip": "grip"}]},
    {"name": "Masked", "weight": 1, "mask": ["Other"], "states": [{"name": "Hold", "clip": "grip"}]}
  ]
})";

class Layers : public AnimationFixture {
 protected:
  void SetUp() override {
    clips["base"] = PoseClip("Bone", {1, 0, 0}, 0.0f);
    clips["grip"] = PoseClip("Bone", {5, 0, 0}, 90.0f);
    Animate(kLayered);
  }
};

TEST_F(Layers, WeightBlendsOverTheLayersBeforeAndZeroRemovesTheLayer) {
  const int grip = animator->GetLayerIndex("Grip");
  ASSERT_EQ(grip, 1);
  struct Case {
    float weight, x, yaw;
  } cases[] = {{1.0f, 5.0f, 90.0f}, {0.5f, 3.0f, 45.0f}, {0.0f, 1.0f, 0.0f}, {7.0f, 5.0f, 90.0f}};
  for (const Case& c : cases) {
    animator->SetLayerWeight(grip, c.weight);
    driver.Step();
    EXPECT_NEAR(X(), c.x, 1e-4f) << "weight " << c.weight;
    // nlerp halfway between 0 and 90 degrees is 45 degrees.
    EXPECT_NEAR(Angle(bone->localRotation(), Euler(0, c.yaw, 0)), 0.0f, 0.05f) << "weight " << c.weight;
  }
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(grip), 1.0f);  // clamped to 0..1
}

TEST_F(Layers, MaskKeepsALayerOffOtherBones) {
  animator->SetLayerWeight(1, 0.0f);
  driver.Step();
  EXPECT_NEAR(X(), 1.0f, 1e-5f);  // the masked layer does not reach "Bone"
}

TEST_F(Layers, BonesNoClipMovesAreLeftToTheCode) {
  Transform* free = &world.CreateObject("Free", &figure->transform())->transform();
  free->SetLocalPosition({3, 2, 1});
  driver.StepFrames(3);
  EXPECT_EQ(free->localPosition(), Vec3(3, 2, 1));
}

class Disabled : public AnimationFixture {
 protected:
  void SetUp() override {
    clips["slide"] = SlideClip("Bone", 0.0f, 1.0f, 1.0f);
    Animate(R"({"type": "AnimatorController", "layers": [{"states": [{"name": "Slide", "clip": "slide"}]}]})");
    driver.StepFrames(15);
  }
};

TEST_F(Disabled, AnimatorSwitchedOffLeavesThePoseAndItsClockAlone) {
  const float before = animator->GetNormalizedTime();
  animator->SetEnabled(false);
  bone->SetLocalPosition({-4, 0, 0});  // the code owns the bone now (the whip's hold)
  driver.StepFrames(30);
  EXPECT_EQ(bone->localPosition(), Vec3(-4, 0, 0));
  EXPECT_FLOAT_EQ(animator->GetNormalizedTime(), before);
  animator->SetEnabled(true);
  driver.Step();
  EXPECT_NEAR(X(), before + 1.0f / 60.0f, 1e-4f);  // picks up where it stopped
}

TEST_F(Disabled, InactiveObjectIsNotAnimatedEither) {
  figure->SetActive(false);
  bone->SetLocalPosition({-4, 0, 0});
  driver.StepFrames(10);
  EXPECT_EQ(bone->localPosition(), Vec3(-4, 0, 0));
  figure->SetActive(true);
  driver.Step();
  EXPECT_GT(X(), 0.0f);
}

TEST_F(Disabled, DestroyedAnimatorLeavesTheSystem) {
  auto& system = world.GetSystem<AnimationSystem>();
  EXPECT_EQ(system.animatorCount(), 1u);
  world.Destroy(animator);
  driver.Step();
  EXPECT_EQ(system.animatorCount(), 0u);
  driver.Step();
}

}  // namespace
}  // namespace test
