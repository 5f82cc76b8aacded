// The engine's own cost per frame: dispatching per-frame and per-step callbacks
// over idle behaviours, and resuming routines that wait one frame. Goal: under
// 0.1 ms per frame for 1,000 of each (a small slice of a 16.7 ms phone frame).
#include "engine/app/headless_driver.h"

#include <benchmark/benchmark.h>

namespace {

class Idle : public engine::Behaviour {
  ENGINE_COMPONENT(Idle)
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
  void FixedUpdate() override { ++ticks; }
};

class Waiter : public engine::Behaviour {
  ENGINE_COMPONENT(Waiter)
 public:
  int resumes = 0;
  engine::Routine Loop() {
    for (;;) {
      ++resumes;
      co_await engine::NextFrame{};
    }
  }
};

// One 0.02 s frame with a 0.02 s fixed step: one Update and one FixedUpdate each.
void BM_DispatchIdleBehaviours(benchmark::State& state) {
  engine::HeadlessDriver d;
  for (int i = 0; i < state.range(0); ++i) d.world().CreateObject("idle")->AddComponent<Idle>();
  d.Step(0.02f);
  for (auto _ : state) d.Step(0.02f);
}

void BM_ResumeWaitingRoutines(benchmark::State& state) {
  engine::HeadlessDriver d;
  for (int i = 0; i < state.range(0); ++i) {
    auto* w = d.world().CreateObject("waiter")->AddComponent<Waiter>();
    w->StartRoutine(w->Loop());
  }
  d.Step(0.02f);
  for (auto _ : state) d.Step(0.02f);
}

void BM_BehavioursAndRoutinesTogether(benchmark::State& state) {
  engine::HeadlessDriver d;
  for (int i = 0; i < 1000; ++i) {
    d.world().CreateObject("idle")->AddComponent<Idle>();
    auto* w = d.world().CreateObject("waiter")->AddComponent<Waiter>();
    w->StartRoutine(w->Loop());
  }
  d.Step(0.02f);
  for (auto _ : state) d.Step(0.02f);
}

}  // namespace

BENCHMARK(BM_DispatchIdleBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BehavioursAndRoutinesTogether)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
