// The command line's staging script: tester panel operations run at start-up.
#include "engine/scene/world.h"
#include "game/app/game_app.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/tester/tester_script.h"

#include <ostream>
#include <vector>

namespace game {

bool GameApp::RunTesterScript(engine::World& world, const std::string& script, std::ostream& err) {
  std::vector<TesterStep> steps;
  std::string error;
  // Every step is checked first, so a typo late in the script runs nothing.
  if (!ParseTesterScript(script, &steps, &error) || !CheckTesterSteps(steps, &error)) {
    err << "pellomar: --tester: " << error << "\n";
    return false;
  }
  BruskPanelController* panel = world.FindObjectOfType<BruskPanelController>(true);
  if (!panel) {
    err << "pellomar: --tester: the main scene has no tester panel\n";
    return false;
  }
  for (const TesterStep& step : steps) {
    if (RunTesterStep(*panel, step, &error)) continue;
    err << "pellomar: --tester: " << error << "\n";
    return false;
  }
  return true;
}

}  // namespace game
