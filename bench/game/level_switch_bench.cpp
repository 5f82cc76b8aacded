// The frame a level is switched in, in the shipped main scene, the whole
// frame stepped. Goal: at most 8 ms.
//  - LevelSwitchFrame: a victory in zone 1's level 4 places level 5, the
//    heaviest: the old level destroyed, the new one (read ahead while level 4
//    played, and built while the victory waited on its reward, as the game
//    does) copied under the map pivot, its objects woken, the victory's saving
//    and panels done.
//  - LevelRetryFrame: the heaviest level placed again, as a defeat's retry does.
// Between switches the game runs for a second, as a level is played before
// the next is asked for.
#include "bench/game/game_session.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr int kLevelFour = 3, kLevelFive = 4;  // saved level indexes

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Plays `startLevel`, then times `change` plus the frame that places what it
// asked for, a second of play between switches; `prepare` runs untimed a
// frame before the change, `after` checks the result and sets the next switch
// up, untimed (an empty string: all is well).
template <class Prepare, class Change, class After>
void TimeSwitches(benchmark::State& state, int startLevel, Prepare prepare, Change change, After after) {
  bench::GameSession session(2, startLevel);
  game::GameplayManager* manager = game::GameplayManager::Main();
  if (!session.loaded() || !manager) return state.SkipWithError(session.error().c_str());
  session.driver().Step(bench::kFrame);  // the start level placed
  double worst = 0.0;
  for (auto _ : state) {
    session.driver().StepFrames(59, bench::kFrame);
    prepare(*manager);
    session.driver().Step(bench::kFrame);
    const auto start = std::chrono::steady_clock::now();
    change(*manager);
    session.driver().Step(bench::kFrame);
    const double ms = Ms(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(ms / 1e3);
    worst = std::max(worst, ms);
    if (!game::GameplayManager::levelLoadProblem.empty())
      return state.SkipWithError(game::GameplayManager::levelLoadProblem.c_str());
    if (const std::string problem = after(*manager, session); !problem.empty())
      return state.SkipWithError(problem.c_str());
  }
  state.counters["worst_ms"] = worst;
}

void LevelSwitchFrame(benchmark::State& state) {
  TimeSwitches(
      state, kLevelFour, [](game::GameplayManager& m) { m.PrepareLevelAfterVictory(); },
      [](game::GameplayManager& m) { m.Victory(); },
      [](game::GameplayManager& m, bench::GameSession& session) -> std::string {
        if (m.level != kLevelFive) return "the victory did not place level 5";
        // Back to level 4, untimed, for the next victory.
        m.SetLevelSave(kLevelFour);
        m.InstantiateMap(kLevelFour);
        session.driver().Step(bench::kFrame);
        return {};
      });
}
BENCHMARK(LevelSwitchFrame)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

void LevelRetryFrame(benchmark::State& state) {
  TimeSwitches(
      state, kLevelFive, [](game::GameplayManager&) {}, [](game::GameplayManager& m) { m.InstantiateMap(m.level); },
      [](game::GameplayManager&, bench::GameSession&) { return std::string(); });
}
BENCHMARK(LevelRetryFrame)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
