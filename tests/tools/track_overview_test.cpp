// pellomar-track --overview: a shipped level drawn from above, what it reads
// of the level, and the inputs it refuses.
#include "engine/scene/world.h"
#include "game/shared/content_types.h"
#include "tools/track/level_overview.h"
#include "tools/track/overview_picture.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tools::LevelOverview;
using tools::OverviewPicture;
using tools::Rgb;

const fs::path kAssets = fs::path(PELLOMAR_SOURCE_DIR) / "assets";
// A shipped level, so editing it can break these tests. They need it to hold a basic enemy, at
// least two kinds of enemy, an obstacle, a floor and a finish.
const fs::path kLevel = kAssets / "Levels" / "Level 3.json";

// stdout and stderr together.
test_support::ProgramRun Track(const std::vector<std::string>& args) {
  // Refusals may be written to either stream, and the tests search both through run.out.
  return test_support::RunProgram(PELLOMAR_TRACK_EXE, args, "2>&1");
}

struct Picture {
  int width = 0, height = 0;
  // Three bytes a pixel, row after row from the top with no padding; empty when the file could not
  // be read.
  std::vector<unsigned char> rgb;
  // Counts exact colour matches in rows fromRow up to but not including toRow, so blended edge
  // pixels are left out. toRow must not exceed the height, as nothing checks it.
  int Count(Rgb c, int fromRow, int toRow) const {
    int n = 0;
    for (int y = fromRow; y < toRow; ++y)
      for (int x = 0; x < width; ++x) {
        // In a picture 320 wide, the pixel at x 5, y 2 starts at byte (2 * 320 + 5) * 3 = 1935.
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        n += p[0] == c.r && p[1] == c.g && p[2] == c.b;
      }
    return n;
  }
};

// A missing file gives a picture of 0 by 0, which the size checks in the test then report.
Picture ReadPng(const fs::path& file) {
  Picture p;
  int channels = 0;
  // The final 3 makes stb convert to RGB whatever the file holds; channels receives the file's own
  // count and is not used.
  unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
  if (data) p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

class TrackOverviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() / ("track_overview_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  // GoogleTest also runs this after a failed ASSERT, so the folder does not stay behind.
  void TearDown() override { fs::remove_all(folder_); }
  fs::path Write(const std::string& name, const std::string& text) {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the path is handed out.
    std::ofstream(folder_ / name) << text;
    return folder_ / name;
  }
  fs::path folder_;
};

TEST_F(TrackOverviewTest, DrawsAShippedLevelWithItsRouteFinishAndEnemies) {
  const fs::path out = folder_ / "overview.png";
  const test_support::ProgramRun run = Track({"--overview", out.string(), kLevel.string()});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const Picture p = ReadPng(out);
  // The size drawn when no --size is given.
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 640);
  // The run goes up the picture: the finish lies in its upper half, above the legend.
  EXPECT_GT(p.Count(OverviewPicture::kFinish, 30, p.height / 2), 4);
  // The minimums are loose on purpose: they show that each thing is drawn without fixing its exact
  // shape.
  EXPECT_GT(p.Count(OverviewPicture::kRoute, 30, p.height), 100);
  EXPECT_GT(p.Count(OverviewPicture::kFloor, 30, p.height), 1000);
  EXPECT_GT(p.Count(OverviewPicture::EnemyColour("basic"), 30, p.height), 10);

  ASSERT_EQ(Track({"--overview", (folder_ / "small.png").string(), "--size", "200x300", kLevel.string()}).exitCode, 0);
  const Picture resized = ReadPng(folder_ / "small.png");
  EXPECT_EQ(resized.width, 200);
  EXPECT_EQ(resized.height, 300);
}

// The enemies the level file places, by kind as the overview names them;
// "extra " before the kind for those in the extra-enemy slot, which count
// even while inactive.
std::map<std::string, int> PlacedEnemies(const nlohmann::json& node, uint64_t extrasSlot, bool extra = false) {
  std::map<std::string, int> kinds;
  // Passed down to the children, so everything below the slot counts as extra. It must be settled
  // before the next line, which would otherwise drop an inactive slot with all its enemies.
  extra = extra || (node.contains("id") && node["id"].is_number() && node["id"].get<uint64_t>() == extrasSlot);
  if (!extra && node.value("active", true) == false) return kinds;
  const std::string prefix = extra ? "extra " : "";
  if (node.contains("template") && node["template"].is_string()) {
    const std::string t = node["template"];
    // For "Assets/Prefabs/Enemies/EnemyRunner" the part after the last slash is "EnemyRunner",
    // which counts as "runner".
    if (t.rfind("Assets/Prefabs/Enemies/", 0) == 0) ++kinds[prefix + LevelOverview::KindOf(t.substr(t.rfind('/') + 1))];
    // A template instance ends the walk here, whether or not it is an enemy.
    return kinds;
  }
  for (const auto& c : node.value("components", nlohmann::json::array()))
    if (c.value("type", "") == "EnemySpawner") ++kinds[prefix + "spawner"];
  // Kinds found in several branches are added up, not overwritten.
  for (const auto& child : node.value("children", nlohmann::json::array()))
    for (const auto& [k, n] : PlacedEnemies(child, extrasSlot, extra)) kinds[k] += n;
  return kinds;
}

// Only the root's own components are searched. The result is 0 when no MapController there gives
// the slot as a number.
uint64_t ExtrasSlotOf(const nlohmann::json& root) {
  for (const auto& c : root.value("components", nlohmann::json::array())) {
    if (c.value("type", "") != "MapController") continue;
    const auto& f = c.value("fields", nlohmann::json::object());
    if (f.contains("additionalEnemiesSlot") && f["additionalEnemiesSlot"].is_number())
      return f["additionalEnemiesSlot"].get<uint64_t>();
  }
  return 0;
}

TEST_F(TrackOverviewTest, ReadsEveryPlacedEnemyByKindAndTheRouteFromTheOrigin) {
  // The reader is called in this process rather than through the program, so the test has to
  // register the content types itself.
  game::RegisterContentTypes();
  std::string problem;
  const auto level = LevelOverview::Read(kLevel.string(), problem);
  ASSERT_TRUE(level) << problem;
  std::map<std::string, int> read;
  // Builds the same keys as PlacedEnemies, so the two maps can be compared whole.
  for (const auto& e : level->enemies) ++read[(e.extra ? "extra " : "") + e.kind];
  std::ifstream in(kLevel);
  const auto root = nlohmann::json::parse(in)["root"];
  // Counted from the raw JSON without the reader, which makes it a second opinion on what the
  // level holds.
  const auto expected = PlacedEnemies(root, ExtrasSlotOf(root));
  EXPECT_EQ(read, expected);
  EXPECT_GT(expected.size(), 1u) << "pick a level with more than one kind of enemy";
  // An ASSERT because front() on an empty route would be undefined.
  ASSERT_GE(level->route.size(), 3u);
  EXPECT_EQ(level->route.front(), engine::Vec2(0.0f));
  EXPECT_FALSE(level->finish.empty());
  EXPECT_FALSE(level->floors.empty());
  EXPECT_FALSE(level->obstacles.empty());
}

// The ending "Docks" does not change the kind, and a name that fits no known kind, such as
// "Scarecrow", is returned as it stands.
TEST(TrackOverviewKinds, NameEnemiesByTheirTemplates) {
  const std::pair<const char*, const char*> cases[] = {
      {"Enemy", "basic"},     {"EnemyRunner", "runner"},  {"EnemyRunnerDocks", "runner"}, {"EnemyArmed", "armed"},
      {"Kingpin", "kingpin"}, {"EnemyThrower", "thrower"}, {"Scarecrow", "Scarecrow"}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(LevelOverview::KindOf(name), kind) << name;
}

TEST_F(TrackOverviewTest, RefusesBadInputWithALineAndExitCodeTwo) {
  // Three ways to be wrong, each getting further: text that does not parse, JSON without a root,
  // and a root without a MapController.
  const fs::path broken = Write("broken.json", "{oops");
  const fs::path scene = Write("scene.json", R"({"objects": [{"name": "A"}]})");
  const fs::path noMap = Write("plain.json", R"({"format": 1, "root": {"name": "Box"}})");
  const fs::path out = folder_ / "out.png";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // Text the output must contain: the file or option at fault, or the reason.
    const char* says;
  };
  // "wide x640" holds a space and still arrives as one argument, because RunProgram quotes each
  // one. The last case writes to a path of its own, in a folder that does not exist.
  const Case cases[] = {
      {"missing file", {"--overview", out.string(), (folder_ / "none.json").string()}, "none.json"},
      {"broken JSON", {"--overview", out.string(), broken.string()}, "broken.json"},
      {"a scene", {"--overview", out.string(), scene.string()}, "not a level"},
      {"no MapController", {"--overview", out.string(), noMap.string()}, "not a level"},
      {"an enemy template", {"--overview", out.string(), (kAssets / "Prefabs/Enemies/Enemy.json").string()}, "not a level"},
      {"size without x", {"--overview", out.string(), "--size", "320", kLevel.string()}, "--size"},
      {"size too small", {"--overview", out.string(), "--size", "10x640", kLevel.string()}, "--size"},
      {"size not a number", {"--overview", out.string(), "--size", "wide x640", kLevel.string()}, "--size"},
      {"unwritable picture", {"--overview", (folder_ / "no/such/folder/out.png").string(), kLevel.string()}, "out.png"},
  };
  for (const Case& c : cases) {
    const test_support::ProgramRun run = Track(c.args);
    // Exactly 2 tells a refusal from a crash, which RunProgram reports as -1, and from the shell's
    // 127 for a program it cannot find.
    EXPECT_EQ(run.exitCode, 2) << c.what << ": " << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.what << ": " << run.out;
    // A refusal must not leave a picture behind. The cases share this path, so a file left by one
    // would fail the later ones too.
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
}

}  // namespace
