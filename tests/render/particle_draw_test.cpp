// Particles drawn: one instanced call per emitter, soft round dots in the
// emitter's colours, hidden behind opaque surfaces, added or blended.
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "tests/render/gl_test_context.h"

using namespace engine;
using testgl::Near;

namespace {

// Draws emitters through the full frame path and checks pixels and draw statistics.
// BurstScene::Burst makes an emitter whose particles all appear at time 0, stand still and outlive
// the test, so one Frame is enough to look at them. Expected colours are told apart from kNight, a
// dark flat sky against which added light shows clearly.
const Vec4 kNight{0.05f, 0.05f, 0.1f, 1};

struct BurstScene {
  testgl::Scene scene;
  Camera* camera = nullptr;

  BurstScene() {
    World& w = scene.world();
    w.settings().skyTop = w.settings().skyBottom = kNight;
    auto* go = w.CreateObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    camera = go->AddComponent<Camera>();
  }
  ParticleSystem* Burst(Vec3 at, int count, Vec4 color, float size, float radius, bool additive) {
    // Holds back waking until the function returns, so the emitter starts with the fields set
    // below and not with its defaults.
    World::Construction building(scene.world());
    auto* go = scene.world().CreateObject("Burst");
    go->transform().SetPosition(at);
    auto* e = go->AddComponent<ParticleSystem>();
    e->looping = false;
    e->rateOverTime = 0.0f;
    e->bursts = {{0.0f, count}};
    e->startSpeed = Vec2(0.0f);
    e->startLifetime = Vec2(10.0f);
    // The start ranges are given one value for both ends, which takes chance out of size, speed
    // and lifetime.
    e->startSize = Vec2(size);
    e->startColor = e->startColorAlt = color;
    e->radius = radius;
    e->additive = additive;
    // The cap equals the burst, so the whole burst fits and nothing can be added to it.
    e->maxParticles = count;
    return e;
  }
  Vec2 Project(Vec3 p) { return Vec2(camera->WorldToScreenPoint(p)); }
};

}  // namespace

TEST(ParticleDrawing, ABurstDrawsColouredParticlesInOneInstancedCall) {
  REQUIRE_GL();
  BurstScene f;
  f.Burst({0, 0, 0}, 300, {1.0f, 0.5f, 0.0f, 1.0f}, 0.6f, 1.5f, true);
  f.scene.Frame();
  f.scene.Dump("particle_burst");
  const auto& stats = f.scene.world().GetSystem<RenderSystem>().lastFrameStats();
  EXPECT_EQ(stats.drawCalls, 2) << "the sky and one call for every particle";
  EXPECT_EQ(stats.instances, 300);
  const Vec4 centre = f.scene.Pixel(f.Project({0, 0, 0}));
  EXPECT_GT(centre.r, 0.6f) << "warm light added where the burst is";
  // Orange has no blue, so overlapping particles raise red while blue stays near the sky's 0.1.
  EXPECT_GT(centre.r, centre.b + 0.3f);
  EXPECT_TRUE(Near(f.scene.Pixel(2, 2), kNight)) << "nothing outside it";
}

TEST(ParticleDrawing, EachParticleIsASoftRoundDotFacingTheCamera) {
  REQUIRE_GL();
  BurstScene f;
  const Vec4 kGreen{0.1f, 0.9f, 0.2f, 1.0f};
  // Size is the full width, so 4 means a radius of 2. The samples at 0.8 and 1.7 are at 0.4 and
  // 0.85 of that radius. The point (1.8, 1.8) is about 2.55 from the middle: outside the circle,
  // yet inside the square that carries it.
  f.Burst({0, 0, 0}, 1, kGreen, 4.0f, 0.0f, false);
  f.scene.Frame();
  f.scene.Dump("particle_dot");
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({0, 0, 0})), kGreen, 0.05f)) << "full colour at its middle";
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({0.8f, 0, 0})), kGreen, 0.05f)) << "solid out to 0.4 of its size";
  const Vec4 rim = f.scene.Pixel(f.Project({1.7f, 0, 0}));
  EXPECT_GT(rim.g, kNight.g + 0.15f) << "still showing near its rim";
  EXPECT_LT(rim.g, kGreen.g - 0.2f) << "but fading";
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({1.8f, 1.8f, 0})), kNight)) << "the square's corners are clear";
}

TEST(ParticleDrawing, OpaqueSurfacesInFrontHideParticles) {
  REQUIRE_GL();
  BurstScene f;
  const Vec4 kWhite{1, 1, 1, 1};
  f.Burst({0, 0, 0}, 1, kWhite, 3.0f, 0.0f, true);
  auto* wall = f.scene.world().CreateObject("Wall");
  // Three units wide around x = -1.5, the wall spans -3 to 0 and so covers the left half of the
  // particle. The samples at -0.3 and 0.3 fall on either side of its edge.
  wall->transform().SetPosition({-1.5f, 0, -2});
  wall->transform().SetLocalScale({3, 6, 0.2f});
  auto* r = wall->AddComponent<MeshRenderer>();
  r->SetMesh(Mesh::Primitive(PrimitiveType::Box));
  const Vec4 kGrey{0.3f, 0.3f, 0.3f, 1};
  r->SetSharedMaterial(Material::Create("wall", kGrey, Material::Shading::Unlit));
  f.scene.Frame();
  // The particle is additive, so if it were drawn over the wall this pixel would be brighter than
  // the plain grey.
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({-0.3f, 0, 0})), kGrey)) << "behind the wall";
  EXPECT_GT(f.scene.Pixel(f.Project({0.3f, 0, 0})).r, 0.8f) << "beside it";
}

TEST(ParticleDrawing, NoParticleIsDrawnTallerThanItsShareOfTheView) {
  REQUIRE_GL();
  BurstScene f;
  const Vec4 kGreen{0.1f, 0.9f, 0.2f, 1.0f};
  ParticleSystem* e = f.Burst({0, 0, 0}, 1, kGreen, 4.0f, 0.0f, false);
  e->maxScreenSize = 0.1f;  // 16 of the 160 rows
  f.scene.Frame();
  const Vec2 centre = f.Project({0, 0, 0});
  EXPECT_TRUE(Near(f.scene.Pixel(centre), kGreen, 0.05f));
  // 16 pixels across leave 8 on each side of the centre, so 12 rows up is already sky.
  EXPECT_TRUE(Near(f.scene.Pixel(centre + Vec2(0, 12)), kNight)) << "held to 16 pixels";
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({1.0f, 0, 0})), kNight)) << "the full 4 m would reach here";
}
