// pellomar: for now this prints what the game will be; the playable game with
// its headless autoplay arrives as the subsystems land.
#include "engine/app/showcase_scene.h"
#include "engine/app/windowed_app.h"
#include "engine/assets/resources.h"
#include "engine/assets/validate_command.h"
#include "game/shared/content_types.h"
#include "services/services.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  CLI::App app{"Pellomar"};
  std::vector<std::string> validateFiles;
  app.add_option("--validate", validateFiles, "Check content files; prints ok or one line per problem")
      ->expected(1, -1);
  std::string saveFile, tuningFile;
  app.add_option("--save", saveFile, "Save file (default: the user's data folder)");
  app.add_option("--tuning", tuningFile, "Tuning file (default: none, every tuned value keeps its default)");
  std::string screenshotFile;
  int frames = 30;
  app.add_option("--screenshot", screenshotFile, "Write a PNG of the picture after --frames frames (drawn offscreen)");
  app.add_option("--frames", frames, "Frames to run before the screenshot (default 30)")->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);

  if (!validateFiles.empty()) {
    game::RegisterContentTypes();
    return engine::RunValidate(validateFiles, std::cout);
  }

  if (!screenshotFile.empty()) {
    // The built-in showcase scene, in fixed 1/60 s frames so the picture repeats.
    engine::World world;
    engine::app::BuildShowcaseScene(world);
    engine::app::WindowOptions window;
    window.frames = frames;
    window.screenshotPath = screenshotFile;
    window.fixedFrameSeconds = 1.0f / 60.0f;
    return engine::app::RunWindowed(world, window);
  }

  services::ServicesConfig servicesConfig;
  servicesConfig.savePath = saveFile;
  servicesConfig.tuningPath = tuningFile;
  servicesConfig.adUnitsPath = engine::Resources::Root() / "Settings" / "ad_units.json";
  services::Services::Open(servicesConfig);

  std::puts(
      "Pellomar - a 3D action game for phones.\n"
      "Your runner carries a long pole: drag to aim it, knock ragdoll enemies about,\n"
      "skewer them at the finish and throw them down the track.\n"
      "The engine core is in place; the playable game is on its way.");
  return 0;
}
