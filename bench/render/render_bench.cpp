// Frame cost of a busy scene at phone resolution: 300 boxes, 20 jointed
// figures moving every frame and a full HUD, drawn offscreen at 540 x 960.
// Run under `taskset -c 0,1` to see the two-core figure. Prints frames per second.
#include "engine/app/headless_driver.h"
#include "engine/app/showcase_scene.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// Moves every bone of the figures a little each frame, like animation would.
class Swing : public Behaviour {
  ENGINE_COMPONENT(Swing)
 public:
  void Update() override {
    const float t = time().time();
    int i = 0;
    for (Transform* bone : transform().GetComponentsInChildren<Transform>()) {
      if (bone == &transform()) continue;
      bone->SetLocalEulerAngles({std::sin(t * 6.0f + static_cast<float>(i)) * 30.0f, 0, 0});
      ++i;
    }
  }
};

void BuildBusyScene(World& w) {
  w.settings().fog = true;
  w.settings().fogStart = 20;
  w.settings().fogEnd = 80;
  auto* cam = w.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 5, -8});
  cam->transform().SetEulerAngles({20, 0, 0});
  cam->AddComponent<Camera>();
  w.CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});

  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 6; ++i)
    mats.push_back(Material::Create("Box", {0.3f + 0.1f * i, 0.8f - 0.1f * i, 0.5f, 1}));
  // PELLOMAR_BENCH_SKIP=boxes,figures,ui leaves parts out, to see what each costs.
  const char* skipEnv = std::getenv("PELLOMAR_BENCH_SKIP");
  const std::string skip = skipEnv ? skipEnv : "";
  const bool noBoxes = skip.find("boxes") != std::string::npos, noFig = skip.find("figures") != std::string::npos,
             noUi = skip.find("ui") != std::string::npos;
  for (int i = 0; i < (noBoxes ? 0 : 300); ++i) {
    auto* go = w.CreateObject("Box");
    go->transform().SetPosition({static_cast<float>(i % 10) * 1.4f - 6.3f, 0.5f + static_cast<float>((i / 10) % 3),
                                 2.0f + static_cast<float>(i / 30) * 4.0f});
    go->transform().SetEulerAngles({0, static_cast<float>(i * 7), 0});
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::Primitive(PrimitiveType::Box));
    r->SetSharedMaterial(mats[static_cast<size_t>(i) % mats.size()]);
  }
  auto skin = Material::Create("Skin", {0.95f, 0.75f, 0.6f, 1});
  auto suit = Material::Create("Suit", {0.2f, 0.3f, 0.75f, 1});
  auto shoes = Material::Create("Shoes", {0.15f, 0.15f, 0.15f, 1});
  for (int i = 0; i < (noFig ? 0 : 20); ++i) {
    GameObject* f = app::BuildFigure(w, {static_cast<float>(i % 5) * 1.6f - 3.2f, 0, 1.0f + static_cast<float>(i / 5) * 3.0f},
                                     {skin, suit, shoes});
    // Each figure has its own copy of its materials, as enemies recoloured on death do.
    f->GetComponent<SkinnedMeshRenderer>()->materials();
    f->AddComponent<Swing>();
  }
  if (noUi) return;
  Canvas* hud = app::BuildHud(w);
  // A shop-like grid on top of the HUD: 24 tiles with icons and prices.
  for (int i = 0; i < 24; ++i) {
    auto* tile = w.CreateObject("Tile", &hud->transform());
    auto* rt = tile->AddComponent<RectTransform>();
    rt->SetSizeDelta({220, 220});
    rt->SetAnchoredPosition({-375.0f + static_cast<float>(i % 4) * 250.0f, 500.0f - static_cast<float>(i / 4) * 250.0f});
    tile->AddComponent<Image>()->color = {0.1f, 0.12f, 0.2f, 0.6f};
    auto* price = w.CreateObject("Price", &tile->transform());
    price->AddComponent<RectTransform>()->SetSizeDelta({200, 60});
    auto* t = price->AddComponent<Text>();
    t->text = std::to_string(100 * (i + 1));
    t->fontSize = 44;
    t->alignment = TextAnchor::MiddleCenter;
  }
}

void BM_BusyFrame(benchmark::State& state) {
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
    BuildBusyScene(d.world());
    for (int i = 0; i < 5; ++i) d.Step();
    for (auto _ : state) {
      d.Step();
      // Reading one pixel waits for the frame to be finished.
      benchmark::DoNotOptimize(target->ReadPixel(0, 0));
    }
    const auto& s = d.world().GetSystem<RenderSystem>().lastFrameStats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
  }
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
