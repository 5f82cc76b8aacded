// pellomar: the game. Opens a portrait window on the main scene by default;
// --headless --autoplay lets the built-in pilot play without a display.
#include "engine/assets/validate_command.h"
#include "game/app/content_check.h"
#include "game/app/game_app.h"
#include "game/app/game_options.h"
#include "game/shared/content_types.h"

#include <iostream>

int main(int argc, char** argv) {
  const game::ParsedOptions parsed = game::ParseGameOptions(argc, argv, std::cout, std::cerr);
  if (!parsed.run) return parsed.exitCode;
  const game::GameOptions& options = parsed.options;

  if (!options.validateFiles.empty()) {
    game::RegisterContentTypes();
    return engine::RunValidate(options.validateFiles, std::cout, game::ContentCheckHooks());
  }
  return game::GameApp::Run(options, std::cout, std::cerr);
}
