// The enemy templates seen through a camera: a dormant figure shows its
// animated skin, a woken one its ragdoll skin, a dead one its death colour.
// PELLOMAR_TEST_PNG=dir writes the frames there for a look.
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "tests/enemies/enemy_scene.h"
#include "tests/render/gl_test_context.h"

#include <cstdlib>
#include <memory>

namespace enemy_test {
namespace {

// Sets up a camera, a light and an offscreen target in the given scene and reads colours back at
// world positions. It keeps a reference to the scene, so the scene must outlive it.
struct Camera {
  explicit Camera(EnemyScene& scene) : scene(scene) {
    engine::World& w = scene.world();
    // The screen must match the target's size, because At uses projected screen coordinates as
    // pixel coordinates.
    w.screen().width = kWidth;
    w.screen().height = kHeight;
    target = std::make_shared<engine::RenderTexture>(kWidth, kHeight);
    w.GetSystem<engine::RenderSystem>().SetScreenTarget(target);
    // A black sky makes any pixel that misses the figure read as unlit, which the gap between the
    // legs relies on.
    w.settings().skyTop = w.settings().skyBottom = engine::Vec4(0, 0, 0, 1);
    auto* go = w.CreateObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 1.0f, -4.0f});
    camera = go->AddComponent<engine::Camera>();
    auto* sun = w.CreateObject("Sun");
    sun->transform().SetEulerAngles({40, 20, 0});
    sun->AddComponent<engine::Light>();
  }
  engine::Vec4 At(const Vec3& world) {
    const Vec3 p = camera->WorldToScreenPoint(world);
    return target->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  void Dump(const std::string& name) {
    if (const char* dir = std::getenv("PELLOMAR_TEST_PNG"))
      engine::WritePng(std::string(dir) + "/" + name + ".png", kWidth, kHeight, target->ReadPixels(), nullptr);
  }
  static constexpr int kWidth = 120, kHeight = 200;
  EnemyScene& scene;
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::RenderTexture> target;
};

// Blue must lead red by 0.1 and green by 0.05, so a neutral grey or white does not pass.
bool Blueish(const engine::Vec4& c) { return c.b > c.r + 0.1f && c.b > c.g + 0.05f; }
bool Greyish(const engine::Vec4& c) {
  // The minimum for red keeps the black background out, since its equal channels would otherwise
  // count as grey.
  return c.r > 0.1f && std::abs(c.r - c.g) < 0.04f && std::abs(c.g - c.b) < 0.04f;
}
bool Lit(const engine::Vec4& c) { return c.r + c.g + c.b > 0.15f; }

TEST(EnemyLook, AFigureDormantWokenAndDead) {
  if (!testgl::Context()) return;
  EnemyScene scene;
  Camera view(scene);
  // An enemy that cannot move stays at the origin, so the fixed points below keep hitting the same
  // parts after it wakes.
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0), [](EnemyController& c) { c.canMove = false; });
  scene.Step(3);
  view.Dump("enemy_dormant");
  const Vec3 chest(0, 1.3f, 0), head(0, 1.68f, 0), leftFoot(-0.1f, 0.04f, 0), between(0, 0.45f, 0);
  EXPECT_TRUE(Blueish(view.At(chest))) << "clothes on the torso";
  EXPECT_TRUE(Lit(view.At(head))) << "a head";
  EXPECT_TRUE(Lit(view.At(leftFoot))) << "feet";
  // The point lies between the legs, so an unlit pixel shows that the background is visible there
  // and the legs are not one solid shape.
  EXPECT_FALSE(Lit(view.At(between))) << "two legs with a gap between";

  e->Activate(scene.playerBody);
  scene.Step(20);
  view.Dump("enemy_woken");
  // With the animated skin hidden, the colour found at the chest next has to come from the
  // ragdoll.
  EXPECT_FALSE(e->animationRenderer->gameObject().activeInHierarchy());
  EXPECT_TRUE(Blueish(view.At(chest))) << "the ragdoll skin shows the same figure";
  EXPECT_TRUE(Lit(view.At(head)));

  e->Kill(false);
  scene.Step(5);
  view.Dump("enemy_dead");
  // A dead body does not stay in its pose, so the point is taken from limb 5 itself, 0.2 along its
  // own y axis, and not from the fixed chest position.
  EXPECT_TRUE(Greyish(view.At(e->limbs[5].ragdoll->transform().TransformPoint(Vec3(0, 0.2f, 0)))))
      << "recoloured at death";
}

TEST(EnemyLook, ARobotShowsItsLimbsOnTheLimbs) {
  if (!testgl::Context()) return;
  EnemyScene scene;
  Camera view(scene);
  EnemyController* e = scene.Spawn("EnemyRobot", Vec3(0, 0, 0), [](EnemyController& c) { c.canMove = false; });
  scene.Step(3);
  e->Activate(scene.playerBody);
  scene.Step(20);
  view.Dump("robot_woken");
  // Without a ragdoll skin, whatever is lit on the woken robot has to be drawn by the meshes on
  // its limbs.
  EXPECT_FALSE(e->ragdollRenderer) << "a robot has no ragdoll skin";
  EXPECT_TRUE(Lit(view.At(Vec3(0, 1.3f, 0)))) << "the torso's own mesh";
}

}  // namespace
}  // namespace enemy_test
