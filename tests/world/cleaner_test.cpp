// A cleaner removes its object 15 to 20 game seconds after it first runs.
#include "engine/app/headless_driver.h"
#include "engine/scene/world.h"
#include "game/world/cleaner.h"

#include <gtest/gtest.h>

namespace world_test {
namespace {

TEST(Cleaner, RemovesItsObjectBetweenFifteenAndTwentySeconds) {
  // The wait is drawn at random, so several seeds are tried to sample the range.
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    engine::HeadlessDriver driver(seed);
    engine::Ref<engine::GameObject> effect = driver.world().CreateObject("SpentEffect");
    engine::Ref<engine::GameObject> piece = driver.world().CreateObject("Piece", &effect->transform());
    effect->AddComponent<game::Cleaner>();
    driver.Step();
    driver.StepSeconds(14.9f);
    ASSERT_TRUE(effect) << "seed " << seed << ": gone before 15 s";
    // 14.9 s have passed, so 5.2 s more reach 20.1 s, just beyond the longest wait.
    EXPECT_TRUE(driver.StepUntil([&] { return !effect; }, 5.2f)) << "seed " << seed << ": still there after 20 s";
    EXPECT_FALSE(piece) << "its children go with it";
  }
}

TEST(Cleaner, WaitsInGameTimeSoAPauseHoldsIt) {
  engine::HeadlessDriver driver;
  engine::Ref<engine::GameObject> effect = driver.world().CreateObject("SpentEffect");
  effect->AddComponent<game::Cleaner>();
  driver.Step();
  driver.time().SetTimeScale(0.0f);
  // Thirty seconds exceed the longest possible wait, so the object survives only because game time
  // stands still.
  driver.StepSeconds(30.0f);
  EXPECT_TRUE(effect);
  driver.time().SetTimeScale(1.0f);
  // Almost none of the wait had run before the pause, so nearly the full 20 s must still be
  // allowed for.
  EXPECT_TRUE(driver.StepUntil([&] { return !effect; }, 20.5f));
}

}  // namespace
}  // namespace world_test
