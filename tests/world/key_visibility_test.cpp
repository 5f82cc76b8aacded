// Whether a level shows its key: the remote start and interval, and the rule
// that keeps the chest and the gift box from opening on the same victory.
#include "engine/log/log.h"
#include "game/world/key_controller.h"
#include "tests/shop/shop_scene.h"

#include <gtest/gtest.h>

namespace world_test {
namespace {

using game::KeyController;
using game::SaveLoad;
using shop_test::ShopScene;

struct KeyLevelCase {
  const char* name;
  const char* tuning;
  int keysHeld;
  int giftProgress;  // saved box progress; the interval is 4
  std::vector<int> shownOn;  // shown level numbers 1..8 that show the key
};

class KeyVisibility : public ::testing::TestWithParam<KeyLevelCase> {};

TEST_P(KeyVisibility, IsDecidedOnceWhenTheKeyFirstRuns) {
  const KeyLevelCase& c = GetParam();
  for (int level = 1; level <= 8; ++level) {
    ShopScene s(c.tuning);
    test_support::SeedNormalLevel(level - 1);
    SaveLoad::SetInt("KeyAmount", c.keysHeld);
    SaveLoad::SetInt("NextUnlockAmount", c.giftProgress);
    s.Start();
    engine::GameObject* key = s.world().CreateObject("Key");
    key->AddComponent<KeyController>();
    s.Step();
    const bool expected = std::find(c.shownOn.begin(), c.shownOn.end(), level) != c.shownOn.end();
    EXPECT_EQ(key->activeSelf(), expected) << "level " << level;
    // The shop's key icons were refreshed by the key's question.
    EXPECT_EQ(s.KeyIcons(), std::string(static_cast<size_t>(c.keysHeld), '1') +
                                std::string(static_cast<size_t>(3 - c.keysHeld), '0'));
  }
}

INSTANTIATE_TEST_SUITE_P(
    World, KeyVisibility,
    ::testing::Values(
        KeyLevelCase{"EveryLevelByDefault", "{}", 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        KeyLevelCase{"FromThreeEveryOther", R"({"KeyStart": 3, "KeyInterval": 2})", 0, 0, {3, 5, 7}},
        KeyLevelCase{"TwoKeysOnTheGiftLevelHideIt", R"({"KeyStart": 3, "KeyInterval": 2})", 2, 3, {}},
        KeyLevelCase{"TwoKeysAwayFromTheGiftLevel", R"({"KeyStart": 3, "KeyInterval": 2})", 2, 1, {3, 5, 7}},
        KeyLevelCase{"OneKeyOnTheGiftLevel", "{}", 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}},
        // Not a spacing: taken as 1, every level from the start shows a key.
        KeyLevelCase{"IntervalZero", R"({"KeyStart": 2, "KeyInterval": 0})", 0, 0, {2, 3, 4, 5, 6, 7, 8}},
        KeyLevelCase{"IntervalNegative", R"({"KeyStart": 6, "KeyInterval": -3})", 0, 0, {6, 7, 8}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(KeyVisibility, ANonsenseIntervalIsReported) {
  ShopScene s(R"({"KeyInterval": 0})");
  s.Start();
  engine::log::Capture log;
  s.world().CreateObject("Key")->AddComponent<KeyController>();
  s.Step();
  EXPECT_TRUE(log.Contains("\"KeyInterval\" of 0 is below 1"));
}

TEST(KeyVisibility, TheRuleAsATable) {
  // KeyStart 3, KeyInterval 2.
  const bool expected[] = {false, false, false, true, false, true, false, true};
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(KeyController::ShowsOnLevel(n, 3, 2), expected[n]) << n;
}

}  // namespace
}  // namespace world_test
