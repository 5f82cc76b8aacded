// Level switches with the next level read ahead, and built while the victory
// waits: the level a victory places is the one read ahead and built, hand
// edits to the level played and to the level read ahead or built are picked
// up at the switch, and a missing or broken next level still ends in the load
// problem with an empty map.
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/template_read_ahead.h"
#include "engine/log/log.h"
#include "gameplay_scene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace gameplay_test {
namespace {

std::string PathOf(const std::string& placedName) {
  const bool tutorial = placedName.rfind("Tutorial", 0) == 0;
  return std::string(tutorial ? GameplayManager::kTutorialLevelFolder : GameplayManager::kZoneLevelFolder) +
         placedName;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The level file with its root renamed (which changes its size too).
void Rename(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadText(file);
  text.replace(text.find("\"" + from + "\""), from.size() + 2, "\"" + to + "\"");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(LevelReadAhead, TheLevelReadAheadIsTheOneAVictoryPlaces) {
  struct Case {
    const char* tuning;
    int tutorialsDone, levelSave;
  };
  const Case cases[] = {
      {R"({})", 0, 0},                               // both tutorials, then the first zone
      {R"({})", 2, 3},                               // across the end of a zone
      {R"({})", 2, 33},                              // across the end of the zone cycle
      {R"({"ZonesUpdate": 312})", 2, 4},             // into a zone out of order
      {R"({"AlternativeTutorial": true})", 0, 0},    // normal level 2 is the second tutorial level
      {R"({"Tutorial0": false})", 0, 0},             // one tutorial level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tuning << " tutorials " << c.tutorialsDone << " level " << c.levelSave);
    GameplayScene s(c.tuning);
    game::SaveLoad::SetInt("TutorialLevelSave", c.tutorialsDone);
    game::SaveLoad::SetInt("LevelSave", c.levelSave);
    s.Start();
    for (int i = 0; i < 4; ++i) {
      const std::string predicted = s.manager->LevelAfterVictory();
      EXPECT_EQ(engine::TemplateReadAhead::pending(), 1u) << predicted;
      const size_t used = engine::TemplateReadAhead::used();
      s.manager->Victory();
      s.Step();
      EXPECT_EQ(predicted, PathOf(s.CurrentLevelName()));
      EXPECT_EQ(engine::TemplateReadAhead::used(), used + 1) << "the read-ahead was not used for " << predicted;
    }
  }
}

TEST(LevelReadAhead, TheNextLevelIsBuiltWhileTheVictoryWaitsAndPlacedFromThat) {
  GameplayScene s;
  test_support::SeedNormalLevel(0);
  s.Start();
  const std::string next = s.manager->LevelAfterVictory();
  const size_t used = engine::TemplateReadAhead::used();
  s.manager->PrepareLevelAfterVictory();
  EXPECT_EQ(engine::TemplateReadAhead::used(), used + 1) << "built from the file read ahead";
  EXPECT_EQ(engine::TemplateReadAhead::pending(), 0u);
  EXPECT_EQ(s.CurrentLevelName(), "Zone0Level0") << "nothing is placed yet";
  s.Step();
  EXPECT_TRUE(engine::Resources::IsLoaded<engine::Template>(next)) << "held until the victory places it";
  s.manager->Victory();
  s.Step();
  EXPECT_EQ(PathOf(s.CurrentLevelName()), next);
  EXPECT_EQ(engine::TemplateReadAhead::used(), used + 1) << "the switch loaded nothing again";

  // Prepared, then a defeat instead: the retry places the level played, and the next victory
  // still places the level after it.
  const std::string after = s.manager->LevelAfterVictory();
  s.manager->PrepareLevelAfterVictory();
  s.manager->Defeat(true);
  s.Step();
  EXPECT_EQ(PathOf(s.CurrentLevelName()), next);
  s.manager->Victory();
  s.Step();
  EXPECT_EQ(PathOf(s.CurrentLevelName()), after);
}

TEST(LevelReadAhead, HandEditsArePickedUpAtTheSwitch) {
  engine::log::Capture log;
  GameplayScene s;
  test_support::SeedNormalLevel(0);
  s.Start();
  ASSERT_EQ(s.CurrentLevelName(), "Zone0Level0");
  const std::filesystem::path levels = s.assetFolder() / "Levels";

  // The level played is kept for a retry, but not past an edit of its file.
  s.manager->Defeat(true);
  s.Step();
  EXPECT_EQ(s.CurrentLevelName(), "Zone0Level0");
  Rename(levels / "Zone0Level0.json", "Zone0Level0", "RetryEdited");
  s.manager->Defeat(true);
  s.Step();
  EXPECT_EQ(s.CurrentLevelName(), "RetryEdited");

  // The next level was read ahead when this one was placed; edited since, it is read again.
  ASSERT_EQ(engine::TemplateReadAhead::pending(), 1u);
  Rename(levels / "Zone0Level1.json", "Zone0Level1", "NextEdited");
  s.manager->Victory();
  s.Step();
  EXPECT_EQ(s.CurrentLevelName(), "NextEdited");
  EXPECT_EQ(s.pivot->childCount(), 1u);

  // Built while the victory waited, then edited: the edit is what the victory places.
  s.manager->PrepareLevelAfterVictory();
  Rename(levels / "Zone0Level2.json", "Zone0Level2", "PreparedEdited");
  s.manager->Victory();
  s.Step();
  EXPECT_EQ(s.CurrentLevelName(), "PreparedEdited");
  EXPECT_EQ(s.pivot->childCount(), 1u);
}

TEST(LevelReadAhead, AMissingOrBrokenNextLevelIsTheLoadProblem) {
  engine::log::Capture log;
  struct Case {
    bool broken, prepared;
  };
  for (const auto [broken, prepared] : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string(broken ? "broken" : "missing") + (prepared ? ", prepared first" : ""));
    GameplayScene s;
    test_support::SeedNormalLevel(0);
    SceneOptions options;
    if (!broken) options.missing = {"Zone0Level1"};
    s.Start(options);
    ASSERT_EQ(s.CurrentLevelName(), "Zone0Level0");
    EXPECT_TRUE(GameplayManager::levelLoadProblem.empty());
    // Broken after it was read ahead, as a hand edit gone wrong.
    if (broken) std::ofstream(s.assetFolder() / "Levels" / "Zone0Level1.json") << R"({"root": {"name": )";
    // Preparing says nothing of the problem: the victory still finds and reports it.
    if (prepared) s.manager->PrepareLevelAfterVictory();
    s.manager->Victory();
    s.Step();
    EXPECT_NE(GameplayManager::levelLoadProblem.find("Zone0Level1"), std::string::npos)
        << GameplayManager::levelLoadProblem;
    EXPECT_EQ(s.pivot->childCount(), 0u);
  }
}

}  // namespace
}  // namespace gameplay_test
