// The game's whole level catalogue as tools/game/build_levels.sh writes it:
// seven zones of five levels in the main scene, each with its pictures and
// its sky; every level loads as the game loads it, carries extra enemies for
// the remote "EnemyIncreaseAmount" to wake, and each zone's fifth level ends
// with the kingpin.
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "game/shared/content_types.h"
#include "tests/support/content_json.h"
#include "tests/world/written_out_level.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace world_test {
namespace {

using nlohmann::json;

// Level numbers run on across zones, so these two constants also fix the last one: 7 * 5 = 35.
constexpr int kZones = 7;
constexpr int kLevelsPerZone = 5;

std::filesystem::path Asset(const std::string& name) {
  return std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets" / name;
}

// With exceptions turned off, a missing or malformed file gives a discarded value instead of a
// throw; the caller's is_object() check catches it.
json ReadJson(const std::filesystem::path& path) {
  std::ifstream file(path);
  return json::parse(file, nullptr, false);
}

using test_support::ComponentFields;
using test_support::FindByName;

// A reference is written either as an object with an "id" or as the bare number.
int RefId(const json& field) { return field.is_object() ? field.value("id", -1) : field.get<int>(); }

TEST(ShippedCatalogue, SevenZonesOfFiveLevelsEachWithItsPicturesAndItsOwnSky) {
  const json scene = ReadJson(Asset("Scenes/Main.json"));
  ASSERT_TRUE(scene.is_object());
  const json* manager = nullptr;
  const json* display = nullptr;
  const json* atmosphere = nullptr;
  // The three components may sit on different scene objects, so the whole list is searched before
  // all of them are required.
  for (const json& object : scene["objects"]) {
    if (const json* f = ComponentFields(object, "GameplayManager")) manager = f;
    if (const json* f = ComponentFields(object, "ZoneAtmosphere")) atmosphere = f;
    if (const json* zone = FindByName(object, "ZoneDisplay")) display = ComponentFields(*zone, "InformationController");
  }
  ASSERT_TRUE(manager && display && atmosphere);
  const json& zones = (*manager)["zones"];
  ASSERT_EQ(zones.size(), static_cast<size_t>(kZones));
  for (int z = 0; z < kZones; ++z) {
    SCOPED_TRACE(z + 1);
    const json& levels = zones[static_cast<size_t>(z)]["levels"];
    ASSERT_EQ(levels.size(), static_cast<size_t>(kLevelsPerZone));
    for (int k = 0; k < kLevelsPerZone; ++k) {
      const std::string name = levels[static_cast<size_t>(k)]["refName"].get<std::string>();
      // Zone 3 is z = 2, so its fifth level, k = 4, must be 2 * 5 + 4 + 1 = "Level 15".
      EXPECT_EQ(name, "Level " + std::to_string(z * kLevelsPerZone + k + 1));
      EXPECT_TRUE(std::filesystem::exists(Asset("Levels/" + name + ".json"))) << name;
    }
    for (const char* key : {"zoneSprites", "bossSprites"}) {
      ASSERT_EQ((*display)[key].size(), static_cast<size_t>(kZones)) << key;
      const std::string sprite = (*display)[key][static_cast<size_t>(z)].get<std::string>();
      // The scene names sprites from "Assets/" and without an extension, while Asset() already
      // starts in the assets folder, so the prefix is cut and ".png" added.
      EXPECT_TRUE(std::filesystem::exists(Asset(sprite.substr(std::string("Assets/").size()) + ".png"))) << sprite;
    }
  }
  const json& looks = (*atmosphere)["looks"];
  ASSERT_EQ(looks.size(), static_cast<size_t>(kZones));
  std::set<std::string> skies;
  // Top sky colour and fog colour form one key, and equal keys collapse in the set. Two zones may
  // share one of the colours, but not both.
  for (const json& look : looks) skies.insert(look["skyTop"].dump() + look["fogColor"].dump());
  EXPECT_EQ(skies.size(), static_cast<size_t>(kZones)) << "two zones share a sky and fog";
}

// Two tutorials and 35 numbered levels, written as LoadWrittenOut takes them: relative to assets
// and without ".json".
std::vector<std::string> ShippedLevels() {
  std::vector<std::string> names = {"TutorialLevels/Tutorial 1", "TutorialLevels/Tutorial 2"};
  for (int n = 1; n <= kZones * kLevelsPerZone; ++n) names.push_back("Levels/Level " + std::to_string(n));
  return names;
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, LoadsWithExtraEnemiesAsleepAndAFifthLevelEndsWithTheKingpin) {
  std::string problems;
  const json level = LoadWrittenOut(GetParam(), &problems);
  ASSERT_TRUE(level.is_object()) << problems;
  // A level can load and still report problems, so an object alone is not enough.
  EXPECT_EQ(problems, "");
  const json& root = level["root"];
  const json* map = ComponentFields(root, "MapController");
  ASSERT_NE(map, nullptr);

  ASSERT_TRUE(map->contains("additionalEnemiesSlot")) << "no extra-enemy slot";
  // The map stores its slot as a reference, which is looked up by id in the written-out tree.
  const json* extra = ById(root, RefId((*map)["additionalEnemiesSlot"]));
  ASSERT_NE(extra, nullptr);
  ASSERT_FALSE(extra->value("children", json::array()).empty()) << "the extra-enemy slot is empty";
  for (const json& enemy : (*extra)["children"]) {
    // A missing "active" key counts as awake, so each extra enemy must be written as inactive.
    EXPECT_FALSE(enemy.value("active", true)) << "an extra enemy is awake before the remote value wakes it";
    EXPECT_NE(ComponentFields(enemy, "EnemyController"), nullptr) << enemy.value("name", "");
  }

  const json* slot = ById(root, RefId((*map)["enemySlot"]));
  ASSERT_NE(slot, nullptr);
  const json* victory = FindByName(root, "VictoryGate");
  ASSERT_NE(victory, nullptr);
  const float gate = (*victory)["position"][2].get<float>();
  // The last opponent before the "Victory" gate.
  const json* last = nullptr;
  for (const json& enemy : (*slot)["children"]) {
    const float z = enemy["position"][2].get<float>();
    // Keeps the greatest z short of the gate: with the gate at 100 and enemies at 40, 90 and 105,
    // the one at 90 is last. Slot order does not matter.
    if (z < gate && (!last || z > (*last)["position"][2].get<float>())) last = &enemy;
  }
  ASSERT_NE(last, nullptr);
  const std::string& name = GetParam();
  // "Levels/Level 15" gives 15 from the text after the last space, and 15 % 5 == 0. Tutorials fail
  // the prefix test first, so their numbers are not considered.
  const bool fifth = name.rfind("Levels/", 0) == 0 && std::stoi(name.substr(name.rfind(' ') + 1)) % kLevelsPerZone == 0;
  // Compared as equal, so it checks both ways: a fifth level must end with the kingpin, and other
  // levels, tutorials included, must not.
  EXPECT_EQ(ComponentFields(*last, "KingpinController") != nullptr, fifth)
      << (fifth ? "a zone's fifth level ends without the kingpin" : "the kingpin comes before the zone's end");
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           // Test names may not hold slashes or spaces, so "Levels/Level 12"
                           // becomes "Level12". The names must stay unique once the folder is
                           // dropped.
                           std::string name = param.param.substr(param.param.find('/') + 1);
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

}  // namespace
}  // namespace world_test
