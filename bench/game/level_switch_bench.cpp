// The frame a level is switched in, in the shipped main scene, the whole
// frame stepped. Goal: at most 8 ms.
//  - LevelSwitchFrame: a victory in zone 1's level 4 places level 5, the
//    heaviest: the old level destroyed, the new one loaded (read ahead while
//    level 4 played) and copied under the map pivot, its objects woken, the
//    victory's saving and panels done.
//  - LevelRetryFrame: the heaviest level placed again, as a defeat's retry does.
// Between switches the game runs for a second, as a level is played before
// the next is asked for.
#include "bench/game/game_session.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kLevelFour = 3, kLevelFive = 4;  // saved level indexes

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void LevelSwitchFrame(benchmark::State& state) {
  bench::GameSession session(2, kLevelFour);
  game::GameplayManager* manager = game::GameplayManager::Main();
  if (!session.loaded() || !manager) return state.SkipWithError(session.error().c_str());
  session.driver().Step(bench::kFrame);  // level 4 placed
  double worst = 0.0;
  for (auto _ : state) {
    session.driver().StepFrames(60, bench::kFrame);
    const auto start = std::chrono::steady_clock::now();
    manager->Victory();
    session.driver().Step(bench::kFrame);
    const double ms = Ms(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(ms / 1e3);
    worst = std::max(worst, ms);
    if (!game::GameplayManager::levelLoadProblem.empty())
      return state.SkipWithError(game::GameplayManager::levelLoadProblem.c_str());
    if (manager->level != kLevelFive) return state.SkipWithError("the victory did not place level 5");
    // Back to level 4, untimed, for the next victory.
    manager->SetLevelSave(kLevelFour);
    manager->InstantiateMap(kLevelFour);
    session.driver().Step(bench::kFrame);
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(LevelSwitchFrame)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

void LevelRetryFrame(benchmark::State& state) {
  bench::GameSession session(2, kLevelFive);
  game::GameplayManager* manager = game::GameplayManager::Main();
  if (!session.loaded() || !manager) return state.SkipWithError(session.error().c_str());
  session.driver().Step(bench::kFrame);  // level 5 placed
  double worst = 0.0;
  for (auto _ : state) {
    session.driver().StepFrames(60, bench::kFrame);
    const auto start = std::chrono::steady_clock::now();
    manager->InstantiateMap(manager->level);
    session.driver().Step(bench::kFrame);
    const double ms = Ms(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(ms / 1e3);
    worst = std::max(worst, ms);
    if (!game::GameplayManager::levelLoadProblem.empty())
      return state.SkipWithError(game::GameplayManager::levelLoadProblem.c_str());
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(LevelRetryFrame)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
