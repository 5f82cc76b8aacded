// The whole game, headless, as the pilot plays it on the real assets.
//  - AutoplaySevenLevels: both tutorial levels and the five of zone 1 from a
//    fresh save; reports the real-time factor (game seconds per wall-clock
//    second) and the process's peak memory.
//  - HeaviestLevelBusiestSecond: the last level of zone 1 (the most enemies)
//    played through; reports the mean frame cost of its busiest second of
//    frames and its single worst frame.
//  - AutoplayAllLevels: every level of the game, the tutorials and the seven
//    zones, from a fresh save; reports the real-time factor, the busiest
//    second of any level (mean frame cost), the worst frame and peak memory.
#include "bench/game/game_session.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <deque>

namespace {

using bench::GameSession;
using bench::kFrame;
constexpr int kFramesPerSecond = 60;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void AutoplaySevenLevels(benchmark::State& state) {
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    GameSession session(0, 0);
    if (!session.loaded()) {
      state.SkipWithError(session.error().c_str());
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    int levels = 0, frames = 0;
    session.Frame();  // places the first level
    while (levels < 7 && frames < 60 * 60 * 10) {
      if (session.Frame()) ++levels;
      ++frames;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += frames * static_cast<double>(kFrame);
    if (levels < 7) state.SkipWithError("the pilot did not finish seven levels");
  }
  state.counters["realtime_factor"] = simulated / wall;
  state.counters["game_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(AutoplaySevenLevels)->Unit(benchmark::kSecond)->Iterations(3);

void HeaviestLevelBusiestSecond(benchmark::State& state) {
  double busiestMeanMs = 0.0, worstMs = 0.0, meanMs = 0.0;
  for (auto _ : state) {
    // Two tutorials and four levels done: the fifth level of zone 1 is next.
    GameSession session(2, 4);
    if (!session.loaded()) {
      state.SkipWithError(session.error().c_str());
      return;
    }
    session.Frame();
    std::deque<double> window;
    double windowSum = 0.0, total = 0.0, busiest = 0.0, worst = 0.0;
    int frames = 0;
    bool ended = false;
    while (!ended && frames < 60 * 60 * 3) {
      const auto start = std::chrono::steady_clock::now();
      ended = session.Frame();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      ++frames;
      total += ms;
      worst = std::max(worst, ms);
      window.push_back(ms);
      windowSum += ms;
      if (static_cast<int>(window.size()) > kFramesPerSecond) {
        windowSum -= window.front();
        window.pop_front();
      }
      if (static_cast<int>(window.size()) == kFramesPerSecond) busiest = std::max(busiest, windowSum);
    }
    if (!ended) state.SkipWithError("the level did not end");
    busiestMeanMs = std::max(busiestMeanMs, busiest / kFramesPerSecond);
    worstMs = std::max(worstMs, worst);
    meanMs = total / frames;
  }
  state.counters["busiest_second_ms_per_frame"] = busiestMeanMs;
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["mean_frame_ms"] = meanMs;
}
BENCHMARK(HeaviestLevelBusiestSecond)->Unit(benchmark::kSecond)->Iterations(3);

void AutoplayAllLevels(benchmark::State& state) {
  constexpr int kAllLevels = 37;
  double simulated = 0.0, wall = 0.0, busiestMeanMs = 0.0, worstMs = 0.0;
  for (auto _ : state) {
    GameSession session(0, 0);
    if (!session.loaded()) {
      state.SkipWithError(session.error().c_str());
      return;
    }
    session.Frame();
    std::deque<double> window;
    double windowSum = 0.0;
    int levels = 0, frames = 0;
    const auto start = std::chrono::steady_clock::now();
    while (levels < kAllLevels && frames < 60 * 60 * 40) {
      const auto before = std::chrono::steady_clock::now();
      const bool ended = session.Frame();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
      ++frames;
      worstMs = std::max(worstMs, ms);
      window.push_back(ms);
      windowSum += ms;
      if (static_cast<int>(window.size()) > kFramesPerSecond) {
        windowSum -= window.front();
        window.pop_front();
      }
      if (static_cast<int>(window.size()) == kFramesPerSecond)
        busiestMeanMs = std::max(busiestMeanMs, windowSum / kFramesPerSecond);
      if (ended) {
        ++levels;
        // A second that spans the end of one level and the placing of the next is no level's.
        window.clear();
        windowSum = 0.0;
      }
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += frames * static_cast<double>(kFrame);
    if (levels < kAllLevels) state.SkipWithError("the pilot did not finish every level");
  }
  state.counters["realtime_factor"] = simulated / wall;
  state.counters["game_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["busiest_second_ms_per_frame"] = busiestMeanMs;
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(AutoplayAllLevels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
