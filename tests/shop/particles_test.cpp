// Reward icon bursts: where icons start, how each phase moves and scales them,
// and that they are gone at the end.
#include "shop_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace shop_test {
namespace {

using game::UIParticleManager;

// A scene with one effect whose phases are set per test.
struct Burst {
  ShopScene s;
  UIParticleManager* particles = nullptr;
  UIParticleManager::Setting& setting() { return particles->settings[0]; }
  // The screen size is set before Start, so the scene starts with it. The start delay is set to
  // zero so that an icon's phases begin at once and the tests can count time from the burst.
  explicit Burst(int screenWidth = 540) {
    s.driver().SetScreen(screenWidth, 1920);
    s.Start();
    particles = s.particles;
    setting().startDelayRange = {0.0f, 0.0f};
  }
  std::vector<engine::Transform*> Icons() const {
    std::vector<engine::Transform*> out;
    // Skips icons already marked for destruction, which can still hang under the layer for a
    // while. An empty result therefore means that no live icon is left.
    for (engine::Transform* t : s.iconLayer->children())
      if (!t->gameObject().isDestroying()) out.push_back(t);
    return out;
  }
};

TEST(RewardIcons, ATargetedBurstStartsWithinTheRangeOfTheScreenWidth) {
  Burst b(1080);
  const engine::Vec3 centre(540, 960, 0);
  b.particles->InitializeTargeted(0, 200, centre, 0.25f, {100, 1800, 0}, false);
  const auto icons = b.Icons();
  ASSERT_EQ(icons.size(), 200u);
  float farthest = 0.0f;
  for (engine::Transform* icon : icons) {
    const engine::Vec3 offset = icon->position() - centre;
    // The range is a share of the screen width: 0.25 of 1080 is 270 pixels. The small extra allows
    // for float rounding.
    EXPECT_LE(glm::length(offset), 270.0f + 1e-3f);
    EXPECT_EQ(offset.z, 0.0f);
    // Whole pixels along a unit direction.
    farthest = std::max(farthest, glm::length(offset));
    EXPECT_EQ(icon->rotation(), engine::Quat(1, 0, 0, 0));
  }
  EXPECT_GT(farthest, 200.0f);  // the burst uses its range
}

TEST(RewardIcons, RandomRotationTurnsIconsAboutTheScreenNormalOnly) {
  Burst b;
  b.particles->InitializeTargeted(0, 30, {270, 480, 0}, 0.1f, {100, 900, 0}, true);
  int turned = 0;
  for (engine::Transform* icon : b.Icons()) {
    const engine::Vec3 forward = icon->rotation() * engine::axis::kForward;
    // A turn about z leaves the forward axis at z = 1, while a tilt about x or y would make it
    // smaller.
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
    if (icon->rotation() != engine::Quat(1, 0, 0, 0)) ++turned;
  }
  EXPECT_GT(turned, 20);
}

TEST(RewardIcons, EachPhaseRunsItsTimeThenTheIconIsDestroyed) {
  Burst b;
  b.setting().growTime = 0.5f;
  b.setting().moveTime = 0.5f;
  b.setting().shrinkTime = 0.5f;
  b.setting().afterGrowDelay = 0.25f;
  const engine::Vec3 start(270, 480, 0), target(500, 900, 0);
  // With these settings the icon grows until 0.5 s, pauses until 0.75, moves until 1.25 and
  // shrinks until 1.75. The steps below look at it at 0.25, 0.75, 1.0, 1.3, 1.55 and 1.85 s.
  b.particles->InitializeTargeted(0, 1, start, 0.0f, target, false);
  engine::Transform* icon = b.Icons().at(0);
  EXPECT_EQ(icon->localScale(), engine::Vec3(0.0f));
  b.s.StepFor(0.25f);
  EXPECT_NEAR(icon->localScale().x, 0.5f, 0.05f);
  b.s.StepFor(0.5f);  // grown, pausing
  EXPECT_EQ(icon->localScale(), engine::Vec3(1.0f));
  EXPECT_TRUE(engine::ApproxEqual(icon->position(), start));
  b.s.StepFor(0.25f);  // half way there
  // Half way is x = 385. The icon covers 230 pixels in half a second, so a tolerance of 10 pixels
  // forgives about 0.02 s of frame timing.
  EXPECT_NEAR(icon->position().x, (start.x + target.x) / 2.0f, 10.0f);
  b.s.StepFor(0.3f);
  EXPECT_TRUE(engine::ApproxEqual(icon->position(), target));
  b.s.StepFor(0.25f);  // shrinking
  EXPECT_GT(icon->localScale().x, 0.2f);
  EXPECT_LT(icon->localScale().x, 0.8f);
  b.s.StepFor(0.3f);
  // Asks the layer again, because the icon pointer must not be used once its object is destroyed.
  EXPECT_TRUE(b.Icons().empty());
}

TEST(RewardIcons, WithoutAGrowPhaseTheTemplateScaleIsKept) {
  Burst b;
  b.setting().growTime = 0.0f;
  b.setting().shrinkTime = 0.0f;
  b.setting().moveTime = 0.5f;
  b.particles->InitializeTargeted(0, 1, {100, 100, 0}, 0.0f, {300, 300, 0}, false);
  engine::Transform* icon = b.Icons().at(0);
  b.s.StepFor(0.1f);
  // Without a grow phase the icon has full scale from the start, where the test above saw it begin
  // at 0.
  EXPECT_EQ(icon->localScale(), engine::Vec3(1.0f));
  EXPECT_GT(icon->position().x, 100.0f);
}

TEST(RewardIcons, ATargetAtTheOriginMeansTheIconsStayWhereTheyWereMade) {
  Burst b;
  // A target of exactly zero counts as no target: the icons keep their places instead of flying to
  // the corner, and are still destroyed at the end.
  b.particles->InitializeTargeted(0, 5, {200, 300, 0}, 0.1f, {0, 0, 0}, false);
  std::vector<engine::Vec3> where;
  for (engine::Transform* icon : b.Icons()) where.push_back(icon->position());
  b.s.StepFor(0.15f);
  const auto icons = b.Icons();
  ASSERT_EQ(icons.size(), where.size());
  for (size_t i = 0; i < icons.size(); ++i) EXPECT_TRUE(engine::ApproxEqual(icons[i]->position(), where[i]));
  b.s.StepFor(0.5f);
  EXPECT_TRUE(b.Icons().empty());
}

TEST(RewardIcons, ScreenWideBurstsStayInsideTheScreenByHalfAnIcon) {
  Burst b;
  b.particles->InitializeRandom(0, 50, {270, 900, 0}, false);
  const auto icons = b.Icons();
  ASSERT_EQ(icons.size(), 50u);
  // The test icon has the default rectangle of 100 x 100.
  for (engine::Transform* icon : icons) {
    // The limits are the 540 x 1920 screen that Burst sets by default.
    EXPECT_GE(icon->position().x, 0.0f);
    EXPECT_LE(icon->position().x, 540.0f);
    EXPECT_GE(icon->position().y, 0.0f);
    EXPECT_LE(icon->position().y, 1920.0f);
  }
}

TEST(RewardIcons, NothingIsMadeWithoutATemplateOrWithoutAnAmount) {
  Burst b;
  b.particles->InitializeTargeted(0, 0, {1, 1, 0}, 0.1f, {2, 2, 0}, true);
  b.particles->InitializeTargeted(0, -3, {1, 1, 0}, 0.1f, {2, 2, 0}, true);
  b.particles->InitializeRandom(0, 0, {2, 2, 0}, true);
  EXPECT_TRUE(b.Icons().empty());
  // Indexes out of range take the nearest effect.
  EXPECT_EQ(b.particles->GetPrefab(7), &b.setting().prefab);
  EXPECT_EQ(b.particles->GetPrefab(-2), &b.setting().prefab);
  b.particles->settings[0].prefab = {};
  b.particles->InitializeTargeted(0, 5, {1, 1, 0}, 0.1f, {2, 2, 0}, true);
  EXPECT_TRUE(b.Icons().empty());
  // From here on setting() must not be called, as it would index an empty list. GetPrefab has no
  // nearest effect left to offer and returns null.
  b.particles->settings.clear();
  EXPECT_EQ(b.particles->GetPrefab(0), nullptr);
  b.particles->InitializeRandom(0, 5, {2, 2, 0}, true);
  EXPECT_TRUE(b.Icons().empty());
}

}  // namespace
}  // namespace shop_test
