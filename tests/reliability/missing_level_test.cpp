// A level whose file is gone: the run prints the level won before it, names
// the missing level and its file at once, and ends with code 1, instead of
// waiting out the level time limit and blaming the pilot.
#include "engine/assets/resources.h"
#include "game/app/game_app.h"
#include "services/scoped_services.h"

#include <gtest/gtest.h>

#include <sstream>

namespace reliability_test {
namespace {

namespace fs = std::filesystem;

TEST(MissingLevel, IsReportedAtOnceByNameAndFileAfterTheLevelBeforeIt) {
  const fs::path folder = services::MakeTempFolder("pellomar-missing-level");
  const fs::path assets = folder / "assets";
  fs::copy(PELLOMAR_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
  fs::remove(assets / "TutorialLevels" / "Tutorial 2.json");
  const fs::path shipped = engine::Resources::Root();
  engine::Resources::SetRoot(assets);

  game::GameOptions options;
  options.headless = true;
  options.autoplay = true;
  options.levels = 3;
  options.saveFile = (folder / "save.db").string();
  std::ostringstream out, err;
  const int code = game::GameApp::Run(options, out, err);
  engine::Resources::SetRoot(shipped);

  EXPECT_EQ(code, 1) << out.str() << err.str();
  EXPECT_EQ(out.str().rfind("level 1 tutorial won", 0), 0u) << "the level before it is printed: " << out.str();
  EXPECT_NE(err.str().find("level 'Assets/TutorialLevels/Tutorial 2' did not load"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("Tutorial 2.json"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("pilot"), std::string::npos) << "not the pilot's fault: " << err.str();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace reliability_test
