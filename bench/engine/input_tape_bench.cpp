// The cost of keeping a session's recording: a pointer move queued and read
// in a frame, with and without a tape. Goal: the tape adds under 50 ns an
// event, nothing next to a 16.7 ms frame at one move a frame.
#include "engine/input/input.h"
#include "engine/input/input_tape.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PointerMoveAFrame(benchmark::State& state) {
  engine::Input input;
  engine::InputTape tape;
  if (state.range(0)) input.SetTape(&tape);
  float x = 0.0f;
  for (auto _ : state) {
    input.QueuePointerMove({x, 100.0f});
    input.BeginFrame();
    x += 0.25f;
    // The cap is far above what a run records; clear so the bench measures adding, not dropping.
    if (tape.events().size() >= 1'000'000) tape.Clear();
    benchmark::DoNotOptimize(input.mousePosition());
  }
}
BENCHMARK(BM_PointerMoveAFrame)->Arg(0)->Arg(1)->ArgName("taped");

}  // namespace

BENCHMARK_MAIN();
