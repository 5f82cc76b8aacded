// The frame a level is switched in, in the shipped main scene: the old level
// destroyed, the heaviest level (zone 1, level 5) loaded and copied under the
// map pivot, and its objects woken, the whole frame stepped. Between switches
// the game runs for a second, as a level is played before the next is asked
// for. Goal: at most 8 ms.
#include "bench/game/game_session.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

void LevelSwitchFrame(benchmark::State& state) {
  // Two tutorials and four levels done: the fifth level of zone 1 is placed.
  bench::GameSession session(2, 4);
  if (!session.loaded()) return state.SkipWithError(session.error().c_str());
  game::GameplayManager* manager = game::GameplayManager::Main();
  if (!manager) return state.SkipWithError("the main scene has no gameplay manager");
  session.driver().Step(bench::kFrame);  // the first level placed
  double worst = 0.0;
  for (auto _ : state) {
    session.driver().StepFrames(60, bench::kFrame);
    const auto start = std::chrono::steady_clock::now();
    manager->InstantiateMap(manager->level);
    session.driver().Step(bench::kFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    worst = std::max(worst, seconds * 1e3);
    if (!game::GameplayManager::levelLoadProblem.empty())
      return state.SkipWithError(game::GameplayManager::levelLoadProblem.c_str());
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(LevelSwitchFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
