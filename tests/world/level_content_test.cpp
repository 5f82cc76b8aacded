// The seven authored levels as tools/game/build_levels.sh writes them: what a
// player sees of the multiplier row at the end of each level, and coins the
// pole can pick up one by one, with whichever weapon the runner holds. Levels
// hold their enemies, track pieces and bars as placed copies of templates, so
// each is checked as the game loads it: every placed copy written out in full.
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "game/shared/content_types.h"
#include "game/world/coin_collider.h"
#include "tests/support/content_json.h"
#include "tests/world/written_out_level.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace world_test {
namespace {

using nlohmann::json;

const char* const kLevels[] = {"TutorialLevels/Tutorial 1", "TutorialLevels/Tutorial 2", "Levels/Level 1",
                               "Levels/Level 2",            "Levels/Level 3",            "Levels/Level 4",
                               "Levels/Level 5"};

const json* Child(const json& node, const std::string& name) {
  if (!node.contains("children")) return nullptr;
  for (const json& c : node["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

using test_support::ComponentFields;

// Hue in degrees: red 0, yellow 60, green 120, blue 240.
float Hue(const std::vector<float>& c) {
  const float hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
  if (hi - lo < 1e-4f) return 0.0f;
  float h = 0.0f;
  if (hi == c[0]) h = 60.0f * (c[1] - c[2]) / (hi - lo);
  else if (hi == c[1]) h = 60.0f * (2.0f + (c[2] - c[0]) / (hi - lo));
  else h = 60.0f * (4.0f + (c[0] - c[1]) / (hi - lo));
  return h < 0.0f ? h + 360.0f : h;
}

class LevelContent : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    level_ = LoadWrittenOut(GetParam());
    ASSERT_TRUE(level_.is_object() && level_.contains("root")) << GetParam() << " does not load";
  }
  const json& root() const { return level_["root"]; }

 private:
  json level_;
};

TEST_P(LevelContent, TheMultiplierBarsWarmFromCoolToHotWithReadableLabels) {
  const json* row = Child(root(), "MultiplierRow");
  ASSERT_NE(row, nullptr);
  const json* tool = ComponentFields(*row, "CoinController");
  ASSERT_NE(tool, nullptr);
  const int amount = tool->value("amount", 0);
  ASSERT_GT(amount, 1);
  ASSERT_EQ(static_cast<int>((*tool)["colorsSaved"].size()), amount) << "the row's colours were never sampled";
  ASSERT_EQ(static_cast<int>((*row)["children"].size()), amount);

  std::vector<float> hue;
  for (int i = 0; i < amount; ++i) {
    const json& bar = (*row)["children"][static_cast<size_t>(i)];
    const json* collider = ComponentFields(bar, "CoinCollider");
    ASSERT_NE(collider, nullptr) << "bar " << i;
    const std::vector<float> color = (*collider)["color"].get<std::vector<float>>();
    ASSERT_EQ(color.size(), 4u);
    EXPECT_EQ(color, (*tool)["colorsSaved"][static_cast<size_t>(i)].get<std::vector<float>>()) << "bar " << i;
    EXPECT_FALSE(color[0] > 0.95f && color[1] > 0.95f && color[2] > 0.95f) << "bar " << i << " is white";
    hue.push_back(Hue(color));

    // Both labels name the bar's multiplier, and the label is dark enough to
    // read on the bar: well below the bar's own brightness.
    const float amountValue = (*collider)["multiplierAmount"].get<float>();
    for (const char* key : {"textMesh", "textMeshShadow"}) {
      const json* node = ById(bar, (*collider)[key].get<int>());
      ASSERT_NE(node, nullptr) << "bar " << i << " " << key;
      const json* text = ComponentFields(*node, "TextMesh");
      ASSERT_NE(text, nullptr);
      EXPECT_EQ((*text)["text"].get<std::string>(), game::CoinCollider::MultiplierText(amountValue));
    }
    const json* label = ComponentFields(*ById(bar, (*collider)["textMesh"].get<int>()), "TextMesh");
    const std::vector<float> ink = (*label)["color"].get<std::vector<float>>();
    const auto luma = [](const std::vector<float>& c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; };
    EXPECT_LT(luma(ink) + 0.3f, luma(color)) << "bar " << i << "'s label does not stand out";
  }
  // Cool (blue) at the near end, hot (red) at the far end, each bar warmer
  // than the one before by a step the eye tells apart.
  EXPECT_GT(hue.front(), 190.0f);
  EXPECT_LT(hue.back(), 20.0f);
  for (size_t i = 1; i < hue.size(); ++i) EXPECT_LT(hue[i], hue[i - 1] - 10.0f) << "bars " << i - 1 << " and " << i;
}

// Every object tagged `tag` under `node`, with its parent.
void Tagged(const json& node, const json* parent, const std::string& tag,
            std::vector<std::pair<const json*, const json*>>& out) {
  if (node.value("tag", "") == tag) out.push_back({&node, parent});
  if (node.contains("children"))
    for (const json& c : node["children"]) Tagged(c, &node, tag, out);
}

TEST_P(LevelContent, EachCoinIsAPickupOfItsOwnWithinThePolesSweep) {
  const json* slot = Child(root(), "Coins");
  ASSERT_NE(slot, nullptr);
  std::vector<std::pair<const json*, const json*>> coins;
  Tagged(*slot, nullptr, "Coin", coins);
  ASSERT_FALSE(coins.empty());
  for (const auto& [collider, parent] : coins) {
    ASSERT_NE(ComponentFields(*collider, "SphereCollider"), nullptr);
    EXPECT_TRUE((*ComponentFields(*collider, "SphereCollider"))["isTrigger"].get<bool>());
    // The weapon takes the collider's parent as the whole coin: it must hold
    // this coin alone, never the slot with every coin of the level.
    ASSERT_NE(parent, slot) << "a coin's collider sits straight under the slot";
    std::vector<std::pair<const json*, const json*>> inParent;
    Tagged(*parent, nullptr, "Coin", inParent);
    EXPECT_EQ(inParent.size(), 1u) << parent->value("name", "");
    // In the lane, at the height the pole is carried (its pivot is 1.25 up).
    const std::vector<float> at = (*parent)["position"].get<std::vector<float>>();
    EXPECT_LE(std::abs(at[0]), 2.0f);
    EXPECT_GE(at[1], 0.8f);
    EXPECT_LE(at[1], 1.5f);
  }
}

TEST(PlayerContent, EveryWeaponThatStandsInForThePoleSweepsLikeIt) {
  const json player = LoadWrittenOut("Prefabs/Player");
  ASSERT_TRUE(player.is_object() && player.contains("root"));
  std::vector<std::pair<const json*, const json*>> weapons;
  Tagged(player["root"], nullptr, "Weapon", weapons);
  int checked = 0;
  for (const auto& [weapon, parent] : weapons) {
    const std::string name = weapon->value("name", "");
    if (!parent || parent->value("name", "") != "Pole") continue;
    // The whip has no pole to sweep with: it lashes at what is tapped.
    if (name == "WhipWeapon") {
      EXPECT_NE(ComponentFields(*weapon, "WhipController"), nullptr);
      continue;
    }
    ++checked;
    // A solid box that knocks enemies down and a trigger box that picks up.
    bool solid = false, trigger = false;
    for (const json& c : (*weapon)["components"])
      if (c.value("type", "") == "BoxCollider")
        (c.contains("fields") && c["fields"].value("isTrigger", false) ? trigger : solid) = true;
    EXPECT_TRUE(solid) << name;
    EXPECT_TRUE(trigger) << name;
    EXPECT_NE(ComponentFields(*weapon, "WeaponCollision"), nullptr) << name;
  }
  EXPECT_EQ(checked, 6) << "the main weapon and the five power-up weapons with a pole";
}

INSTANTIATE_TEST_SUITE_P(World, LevelContent, ::testing::ValuesIn(kLevels), [](const ::testing::TestParamInfo<const char*>& param) {
  std::string name = std::filesystem::path(param.param).filename().string();
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

}  // namespace
}  // namespace world_test
