// What live particles add to a frame at phone resolution: the same track-like
// scene (ground, a few dozen boxes, sky, fog) drawn offscreen at 540 x 960
// with no particles and with 2,000 live ones in eight emitters, simulation and
// drawing both. The difference of the two times is the particles' cost; run
// under `taskset -c 0,1` for the two-core figure on software GL.
#include "engine/app/headless_driver.h"
#include "engine/particles/particle_simulation.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace engine;

namespace {

// Seconds of CPU spent by every thread of the process (the rasterizer's too).
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BuildTrack(World& w) {
  w.settings().fog = true;
  w.settings().fogStart = 25;
  w.settings().fogEnd = 90;
  auto* cam = w.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  // Over the runner's shoulder, as the game's run camera sits.
  cam->transform().SetPosition({0, 4.2f, -6});
  cam->transform().SetEulerAngles({20, 0, 0});
  cam->AddComponent<Camera>();
  w.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});
  auto ground = w.CreateObject("Ground");
  ground->transform().SetPosition({0, 0, 40});
  ground->transform().SetLocalScale({1, 1, 10});
  auto* gr = ground->AddComponent<MeshRenderer>();
  gr->SetMesh(Mesh::Primitive(PrimitiveType::Plane));
  gr->SetSharedMaterial(Material::Create("Track", {0.55f, 0.58f, 0.64f, 1}));
  auto box = Material::Create("Building", {0.49f, 0.54f, 0.65f, 1});
  for (int i = 0; i < 40; ++i) {
    auto* go = w.CreateObject("Building");
    const float side = i % 2 ? 1.0f : -1.0f;
    go->transform().SetPosition({side * 8.0f, 2.0f, static_cast<float>(i / 2) * 6.0f});
    go->transform().SetLocalScale({5, 4.0f + static_cast<float>(i % 5), 5});
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::Primitive(PrimitiveType::Box));
    r->SetSharedMaterial(box);
  }
}

// Eight emitters spread over the track ahead of the runner, 250 live particles
// each: small warm sparks thrown up and falling, as pickups and the charge make.
constexpr int kEmitters = 8;
void AddParticles(World& w, int perEmitter) {
  for (int i = 0; i < kEmitters; ++i) {
    World::Construction building(w);
    auto* go = w.CreateObject("Sparks");
    go->transform().SetPosition({static_cast<float>(i % 3) * 2.5f - 2.5f, 1.0f, 3.0f + static_cast<float>(i) * 3.5f});
    go->transform().SetEulerAngles({-90, 0, 0});
    auto* e = go->AddComponent<ParticleSystem>();
    e->rateOverTime = 500.0f;
    e->maxParticles = perEmitter;
    e->startLifetime = {1.5f, 1.5f};
    e->startSpeed = {1.0f, 3.5f};
    e->startSize = {0.05f, 0.15f};  // sparkle sizes: cost grows with the pixels covered
    e->coneAngle = 50.0f;
    e->radius = 0.3f;
    e->gravityModifier = 0.5f;
    e->simulationSpace = ParticleSpace::World;
    e->additive = true;
    e->startColor = {1.0f, 0.8f, 0.3f, 1.0f};
    e->startColorAlt = {1.0f, 0.95f, 0.7f, 1.0f};
    e->sizeOverLifetime = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.2f);
    e->colorOverLifetime.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
  }
}

void BM_TrackFrame(benchmark::State& state) {
  std::string error;
  RenderContextOptions o;
  auto ctx = RenderContext::Create(o, &error);
  if (!ctx) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  {
    HeadlessDriver d(1, 540, 960);
    auto target = std::make_shared<RenderTexture>(540, 960);
    d.world().GetSystem<RenderSystem>().SetScreenTarget(target);
    BuildTrack(d.world());
    const int live = static_cast<int>(state.range(0));
    if (live > 0) AddParticles(d.world(), live / kEmitters);
    // Long enough for the emitters to fill up to their cap.
    for (int i = 0; i < 90; ++i) d.Step();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
      d.Step();
      // Reading one pixel waits for the frame to be finished.
      benchmark::DoNotOptimize(target->ReadPixel(0, 0));
    }
    // Every thread's CPU per frame: on a machine whose two cores are not
    // wholly free this tells the work apart from the waiting.
    state.counters["all_threads_cpu_ms"] =
        (ProcessCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
    state.counters["live"] = d.world().GetSystem<ParticleSimulation>().liveParticles();
    state.counters["draws"] = d.world().GetSystem<RenderSystem>().lastFrameStats().drawCalls;
  }
}
// The simulation alone, as a headless run pays it: 2,000 live particles stepped a frame.
void BM_Simulate(benchmark::State& state) {
  HeadlessDriver d(1, 540, 960);
  AddParticles(d.world(), 2000 / kEmitters);
  for (int i = 0; i < 90; ++i) d.Step();
  auto& simulation = d.world().GetSystem<ParticleSimulation>();
  for (auto _ : state) simulation.Animate(1.0f / 60.0f);
  state.counters["live"] = simulation.liveParticles();
}
BENCHMARK(BM_Simulate)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_TrackFrame)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
