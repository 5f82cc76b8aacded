// The armed enemy firing, seen through a camera beside the line of fire: the
// muzzle flash and the bullet in flight both show. PELLOMAR_TEST_PNG=dir
// writes the frame there (docs/images/armed_enemy_firing.png is one).
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "game/enemies/bullet_controller.h"
#include "game/enemies/pistol_controller.h"
#include "game/report/play_counter.h"
#include "tests/enemies/enemy_scene.h"
#include "tests/render/gl_test_context.h"

#include <cstdlib>
#include <memory>

namespace enemy_test {
namespace {

// The screen and the render target share this size, so a projected screen point can be used
// directly as a pixel position.
constexpr int kWidth = 360, kHeight = 540;

// Blue is left out, so both yellow and white light pass.
bool Bright(const engine::Vec4& c) { return c.r > 0.8f && c.g > 0.7f; }

TEST(EnemyFiringLook, TheMuzzleFlashAndTheBulletInFlightShow) {
  if (!testgl::Context()) return;
  EnemyScene scene;
  engine::World& w = scene.world();
  w.screen().width = kWidth;
  w.screen().height = kHeight;
  auto target = std::make_shared<engine::RenderTexture>(kWidth, kHeight);
  w.GetSystem<engine::RenderSystem>().SetScreenTarget(target);
  w.settings().skyTop = engine::Vec4(0.25f, 0.52f, 0.91f, 1);
  w.settings().skyBottom = engine::Vec4(0.84f, 0.91f, 1.0f, 1);
  engine::Camera* camera = nullptr;
  {
    engine::World::Construction build(w);
    // This floor is only for the eye: it hangs under the scene's ground and gets a mesh but no
    // collider, so the physics stays as in the other tests.
    auto* floor = w.CreateObject("FloorLook", &scene.ground->transform());
    floor->transform().SetLocalScale(Vec3(60, 1, 60));
    auto* look = floor->AddComponent<engine::MeshRenderer>();
    look->SetMesh(engine::Resources::Load<engine::Mesh>("Assets/Meshes/Box"));
    look->SetSharedMaterial(engine::Resources::Load<engine::Material>("Assets/Materials/Game/Track"));
    auto* go = w.CreateObject("Main Camera");
    go->SetTag("MainCamera");
    // The camera stands to the side and looks back across the line of fire, so the bullet and the
    // flash appear apart instead of one behind the other.
    go->transform().SetPosition({2.6f, 1.7f, -4.2f});
    go->transform().LookAt(Vec3(0.1f, 1.05f, -1.6f));
    camera = go->AddComponent<engine::Camera>();
    auto* sun = w.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>();
  }
  EnemyController* armed = scene.Spawn("EnemyArmed", Vec3(0, 0, 0));
  ASSERT_TRUE(armed && armed->pistolController);
  scene.Step(2);
  const int64_t fired = game::PlayCounter::ValueOf("bullet.fired");
  scene.WalkPlayerTo(Vec3(0, 0, -7.5f));
  // Stepping stops as soon as the shot counter moves, which fixes the moment of the shot whatever
  // the walk's timing. After 100 steps without a shot the assertion below fails.
  for (int i = 0; i < 100 && game::PlayCounter::ValueOf("bullet.fired") == fired; ++i) scene.Step();
  ASSERT_GT(game::PlayCounter::ValueOf("bullet.fired"), fired) << "the aimed walk fires";
  scene.Step(6);  // the bullet clear of the muzzle, the flash still bright

  // The frame is written before the pixel checks, so it is there to look at when they fail.
  if (const char* dir = std::getenv("PELLOMAR_TEST_PNG"))
    engine::WritePng(std::string(dir) + "/armed_enemy_firing.png", kWidth, kHeight, target->ReadPixels(), nullptr);
  auto pixel = [&](const Vec3& at) {
    const Vec3 p = camera->WorldToScreenPoint(at);
    return target->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  const auto bullets = w.FindObjectsOfType<game::BulletController>();
  // Exactly one bullet may exist, which also means that the six extra steps must not reach the
  // next shot.
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_TRUE(Bright(pixel(bullets[0]->body()->position()))) << "the bullet";
  int flashLit = 0, flashParticles = 0;
  for (auto* system : w.FindObjectsOfType<engine::ParticleSystem>()) {
    // The search returns every particle system in the world, so other effects are skipped by name.
    if (system->gameObject().name() != "MuzzleFlash") continue;
    for (const engine::Particle& p : system->particles()) {
      ++flashParticles;
      flashLit += Bright(pixel(system->WorldPosition(p)));
    }
  }
  EXPECT_GT(flashParticles, 0);
  // More than a third must be lit, as some particles may be faded or hidden. The division is
  // whole: of 10 particles at least 4 must be bright.
  EXPECT_GT(flashLit, flashParticles / 3) << "the muzzle flash";
}

}  // namespace
}  // namespace enemy_test
