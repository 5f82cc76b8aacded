// The shipped main scene loaded again while the game runs, as the tester
// panel's reset does: the wall-clock cost of one reload (the old scene down,
// the new one read, placed and woken, its first level placed) and the
// resident memory once a hundred reloads have run.
#include "engine/app/headless_driver.h"
#include "engine/assets/scene_loader.h"
#include "engine/scene/world.h"
#include "game/app/game_app.h"
#include "services/scoped_services.h"
#include "services/services.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4.0 / 1024.0;
}

void MainSceneReload(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path folder = services::MakeTempFolder("pellomar-reload-bench");
  game::GameApp::ResetSharedState();
  game::GameOptions options;
  options.saveFile = (folder / "save.db").string();
  game::GameApp::OpenServices(options, true);
  {
    engine::HeadlessDriver driver(1, 540, 960);
    std::ostringstream err;
    if (!game::GameApp::LoadMainScene(driver.world(), err)) {
      state.SkipWithError(err.str().c_str());
    } else {
      driver.Step();
      for (auto _ : state) {
        engine::SceneLoader::LoadSceneWhileRunning(driver.world(), 0);
        driver.Step();  // the load, at the end of the frame
        driver.Step();  // the first run places the level
      }
      state.counters["objects"] = static_cast<double>(driver.world().objectCount());
      state.counters["resident_MB"] = ResidentMegabytes();
    }
    driver.ResetWorld();
  }
  services::Services::Close();
  std::filesystem::remove_all(folder);
}
BENCHMARK(MainSceneReload)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
