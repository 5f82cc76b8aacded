// The seven authored levels as tools/game/build_levels.sh writes them: what a
// player sees of the multiplier row at the end of each level.
#include "game/world/coin_collider.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace world_test {
namespace {

using nlohmann::json;

const char* const kLevels[] = {"TutorialLevels/Tutorial 1", "TutorialLevels/Tutorial 2", "Levels/Level 1",
                               "Levels/Level 2",            "Levels/Level 3",            "Levels/Level 4",
                               "Levels/Level 5"};

json LoadLevel(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets" / (name + ".json");
  std::ifstream in(path);
  if (!in) return json();
  return json::parse(in, nullptr, false);
}

const json* Child(const json& node, const std::string& name) {
  if (!node.contains("children")) return nullptr;
  for (const json& c : node["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

const json* Fields(const json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (const json& c : node["components"])
    if (c.value("type", "") == type) return c.contains("fields") ? &c["fields"] : nullptr;
  return nullptr;
}

const json* ById(const json& node, int id) {
  if (node.value("id", -1) == id) return &node;
  if (node.contains("children"))
    for (const json& c : node["children"])
      if (const json* f = ById(c, id)) return f;
  return nullptr;
}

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
    level_ = LoadLevel(GetParam());
    ASSERT_TRUE(level_.is_object() && level_.contains("root")) << GetParam() << " does not load";
  }
  const json& root() const { return level_["root"]; }

 private:
  json level_;
};

TEST_P(LevelContent, TheMultiplierBarsWarmFromCoolToHotWithReadableLabels) {
  const json* row = Child(root(), "MultiplierRow");
  ASSERT_NE(row, nullptr);
  const json* tool = Fields(*row, "CoinController");
  ASSERT_NE(tool, nullptr);
  const int amount = tool->value("amount", 0);
  ASSERT_GT(amount, 1);
  ASSERT_EQ(static_cast<int>((*tool)["colorsSaved"].size()), amount) << "the row's colours were never sampled";
  ASSERT_EQ(static_cast<int>((*row)["children"].size()), amount);

  std::vector<float> hue;
  for (int i = 0; i < amount; ++i) {
    const json& bar = (*row)["children"][static_cast<size_t>(i)];
    const json* collider = Fields(bar, "CoinCollider");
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
      const json* text = Fields(*node, "TextMesh");
      ASSERT_NE(text, nullptr);
      EXPECT_EQ((*text)["text"].get<std::string>(), game::CoinCollider::MultiplierText(amountValue));
    }
    const json* label = Fields(*ById(bar, (*collider)["textMesh"].get<int>()), "TextMesh");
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

INSTANTIATE_TEST_SUITE_P(World, LevelContent, ::testing::ValuesIn(kLevels), [](const ::testing::TestParamInfo<const char*>& param) {
  std::string name = std::filesystem::path(param.param).filename().string();
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

}  // namespace
}  // namespace world_test
