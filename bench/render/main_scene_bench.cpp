// The shipped main scene drawn offscreen at 540 x 960, the pilot playing its
// first zone level: the cost of a whole frame (the pilot, the step, the
// drawing, waited for to the last pixel). Run under `taskset -c 0,1` with
// SDL's offscreen driver for the two-core figure on software GL. Skipped,
// saying why, when no GL context can be made.
#include "bench/game/game_session.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

void MainSceneFrame(benchmark::State& state) {
  std::string error;
  RenderContextOptions o;
  auto ctx = RenderContext::Create(o, &error);
  if (!ctx) return state.SkipWithError(("no GL context: " + error).c_str());
  {
    // Two tutorials done: the first zone level, with its enemies, is placed.
    bench::GameSession session(2, 0);
    if (!session.loaded()) return state.SkipWithError(session.error().c_str());
    auto target = std::make_shared<RenderTexture>(540, 960);
    session.world().GetSystem<RenderSystem>().SetScreenTarget(target);
    // Past the start screen and into the run, where the most is on screen.
    for (int i = 0; i < 150; ++i) session.Frame();
    for (auto _ : state) {
      session.Frame();
      // Reading one pixel waits for the frame to be finished.
      benchmark::DoNotOptimize(target->ReadPixel(0, 0));
    }
    const auto& s = session.world().GetSystem<RenderSystem>().lastFrameStats();
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.SetLabel(ctx->description());
  }
}
BENCHMARK(MainSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
