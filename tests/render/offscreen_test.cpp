// Drawing without a display: frames rendered into a texture and read back.
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "tests/render/gl_test_context.h"

using namespace engine;
using testgl::Near;

namespace {

// Renders small worlds into a 96 by 160 texture and compares single pixels with known colours. A
// test builds a BoxScene, adds objects, calls Frame and then samples where the scene's camera
// projects a world point. Changes made to the world after a frame show only once Frame is called
// again, so tests that compare two states draw twice. REQUIRE_GL comes first in each test because
// the scene's texture needs a GL context.
const Vec4 kSky{0.2f, 0.4f, 0.8f, 1};
const Vec4 kRed{1, 0, 0, 1};

// Common setting of these tests: a camera 10 units in front of the origin, looking along +z, under
// a flat sky.
struct BoxScene {
  testgl::Scene scene;
  Camera* camera = nullptr;

  BoxScene() {
    World& w = scene.world();
    // Equal top and bottom colours remove the gradient, so a background pixel can be compared with
    // kSky at whatever height it is read.
    w.settings().skyTop = w.settings().skyBottom = kSky;
    auto* go = w.CreateObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    camera = go->AddComponent<Camera>();
  }

  // Each call makes a new material, so a box can be recoloured without touching another. Unlit is
  // the default because the pixel then equals the given colour whatever the lights and ambient
  // are.
  MeshRenderer* Box(Vec3 at, Vec4 color, Material::Shading shading = Material::Shading::Unlit, Vec3 scale = Vec3(1)) {
    auto* go = scene.world().CreateObject("Box");
    go->transform().SetPosition(at);
    go->transform().SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::Primitive(PrimitiveType::Box));
    r->SetSharedMaterial(Material::Create("m", color, shading));
    return r;
  }
  // Drops the depth that WorldToScreenPoint returns. The result goes straight into Scene::Pixel,
  // as both count rows from the bottom.
  Vec2 Project(Vec3 p) { return Vec2(camera->WorldToScreenPoint(p)); }
};

}  // namespace

TEST(Offscreen, SkyAndAnObjectWhereTheCameraProjectsIt) {
  REQUIRE_GL();
  BoxScene f;
  f.Box({2, 1, 0}, kRed);
  f.scene.Frame();
  const Vec2 at = f.Project({2, 1, 0});
  // 48 is the middle column of the 96 wide target.
  EXPECT_GT(at.x, 48.0f) << "+x is on the right for a camera looking along +z";
  EXPECT_TRUE(Near(f.scene.Pixel(at), kRed)) << "box colour where it projects";
  EXPECT_TRUE(Near(f.scene.Pixel(2, 2), kSky)) << "sky in the corner";
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({-2, 1, 0})), kSky)) << "nothing on the mirrored side";
}

TEST(Offscreen, SkyGradientRunsFromBottomToTop) {
  REQUIRE_GL();
  BoxScene f;
  f.scene.world().settings().skyBottom = {1, 1, 1, 1};
  f.scene.world().settings().skyTop = {0, 0, 1, 1};
  f.camera->transform().SetEulerAngles({-30, 0, 0});  // look up a little
  f.scene.Frame();
  // Row 2 is near the bottom of the 160 rows and row 157 near the top. The middle column is used
  // for both, so only the height differs.
  const Vec4 low = f.scene.Pixel(48, 2), high = f.scene.Pixel(48, 157);
  EXPECT_GT(low.r, high.r + 0.2f) << "whiter below, bluer above";
}

TEST(Offscreen, LitSurfacesAreShadedByTheLightAndUnlitOnesAreNot) {
  REQUIRE_GL();
  BoxScene f;
  f.scene.world().settings().ambient = {0.2f, 0.2f, 0.2f, 1};
  auto* light = f.scene.world().CreateObject("Sun")->AddComponent<Light>();
  light->transform().SetForward({0, 0, 1});  // straight at the box's front face
  f.Box({-1.5f, 0, 0}, {1, 1, 1, 1}, Material::Shading::Lit);
  f.scene.Frame();
  // The point is on the front face, half a unit nearer than the box's centre. Off the axis,
  // perspective moves the two to different pixels.
  const Vec4 facing = f.scene.Pixel(f.Project({-1.5f, 0, -0.5f}));
  EXPECT_GT(facing.r, 0.95f);
  light->transform().SetForward({0, 0, -1});  // from behind: ambient only
  f.scene.Frame();
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({-1.5f, 0, -0.5f})), {0.2f, 0.2f, 0.2f, 1}, 0.03f));
}

TEST(Offscreen, LinearFogBlendsFarObjectsAndCanBeSwitchedOff) {
  REQUIRE_GL();
  BoxScene f;
  SceneSettings& s = f.scene.world().settings();
  s.fog = true;
  s.fogColor = {0, 1, 0, 1};
  s.fogStart = 0;
  s.fogEnd = 20;
  f.Box({0, 0, 0}, kRed, Material::Shading::Unlit, {3, 3, 1});  // front face 9.5 from the eye
  f.scene.Frame();
  const Vec4 fogged = f.scene.Pixel(f.Project({0, 0, -0.5f}));
  // The eye is at z = -10 and the face at -0.5, so the fog share is 9.5 / 20 = 0.475. Red keeps
  // the remaining 0.525 and the green fog supplies 0.475.
  EXPECT_NEAR(fogged.r, 1.0f - 9.5f / 20.0f, 0.03f);
  EXPECT_NEAR(fogged.g, 9.5f / 20.0f, 0.03f);
  s.fog = false;
  f.scene.Frame();
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({0, 0, -0.5f})), kRed));
}

TEST(Offscreen, NearerObjectsHideFartherOnesAndCullingMaskSkipsLayers) {
  REQUIRE_GL();
  BoxScene f;
  // Larger than the red box and straight behind it, so the pixel tested below turns blue, not sky,
  // once the red box is left out.
  f.Box({0, 0, 5}, {0, 0, 1, 1}, Material::Shading::Unlit, {4, 4, 1});
  MeshRenderer* front = f.Box({0, 0, 0}, kRed);
  f.scene.Frame();
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({0, 0, 0})), kRed));
  front->gameObject().SetLayer(5);
  // Clears bit 5 and leaves the other bits set, so just the layer given to the front box is
  // skipped.
  f.camera->cullingMask = ~(1u << 5);
  f.scene.Frame();
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({0, 0, 0})), {0, 0, 1, 1}));
}

TEST(Offscreen, ADisabledCameraDrawsIntoItsTextureOnlyWhenAsked) {
  REQUIRE_GL();
  BoxScene f;
  f.Box({0, 0, 0}, kRed);
  auto* go = f.scene.world().CreateObject("Preview");
  go->transform().SetPosition({0, 0, -3});
  auto* preview = go->AddComponent<Camera>();
  preview->clearFlags = Camera::ClearFlags::SolidColor;
  preview->backgroundColor = {0, 0, 0, 1};
  preview->targetTexture = std::make_shared<RenderTexture>(32, 32);
  // Disabled before the frame, so the frame neither draws this camera nor takes it for the main
  // one.
  preview->SetEnabled(false);
  f.scene.Frame();
  EXPECT_EQ(Camera::main(f.scene.world()), f.camera) << "the preview camera is not the main one";
  // Draws at once into the camera's own texture, with no further Frame call. The box covers the
  // middle of the 32 by 32 target and leaves the corner at the background colour.
  preview->Render();
  EXPECT_TRUE(Near(preview->targetTexture->ReadPixel(16, 16), kRed));
  EXPECT_TRUE(Near(preview->targetTexture->ReadPixel(0, 0), {0, 0, 0, 1}));
}

TEST(Offscreen, LineRendererDrawsAPolylineOfItsWidth) {
  REQUIRE_GL();
  BoxScene f;
  f.camera->orthographic = true;
  f.camera->orthographicSize = 8;  // 10 pixels per unit on a 160-high target
  auto* line = f.scene.world().CreateObject("Line")->AddComponent<LineRenderer>();
  line->SetPositionCount(3);
  line->SetPosition(0, {-3, 0, 0});
  line->SetPosition(1, {0, 0, 0});
  line->SetPosition(2, {0, 3, 0});
  line->startWidth = line->endWidth = 1.0f;
  line->startColor = line->endColor = {1, 1, 0, 1};
  f.scene.Frame();
  f.scene.Dump("line");
  const Vec4 yellow{1, 1, 0, 1};
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({-2, 0, 0})), yellow));
  // A width of 1 reaches 0.5, or 5 pixels, to either side of the line. The point 0.3 away is
  // therefore inside and the one 0.7 away outside.
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({-2, 0.3f, 0})), yellow));
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({-2, 0.7f, 0})), kSky)) << "half the width, no more";
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({0, 2, 0})), yellow)) << "the second segment turns up";
}

TEST(Offscreen, SpriteRendererDrawsAtItsDrawnSize) {
  // With the pivot at x = 0 the strip starts at the object's position and grows to the right only.
  REQUIRE_GL();
  BoxScene f;
  f.camera->orthographic = true;
  f.camera->orthographicSize = 8;
  auto* sr = f.scene.world().CreateObject("Bar")->AddComponent<SpriteRenderer>();
  // A fill strip anchored at its left edge, like a health bar's.
  sr->SetSprite(Sprite::Create(Texture::White(), Vec4(0, 0, 1, 1), {0, 0.5f}, 1.0f));
  sr->color = {0, 1, 0, 1};
  sr->SetSize({4, 1});
  f.scene.Frame();
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({3.5f, 0, 0})), {0, 1, 0, 1}));
  // Halving the width moves the right end from 4 to 2 and leaves the left end at 0. So 1.5 stays
  // green, 2.5 becomes sky and -0.5 is never covered.
  sr->SetSize({2, 1});
  f.scene.Frame();
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({1.5f, 0, 0})), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({2.5f, 0, 0})), kSky));
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({-0.5f, 0, 0})), kSky));
}

TEST(Offscreen, TextMeshShowsGlyphsAroundItsAnchor) {
  REQUIRE_GL();
  BoxScene f;
  f.camera->orthographic = true;
  f.camera->orthographicSize = 8;
  auto* t = f.scene.world().CreateObject("Label")->AddComponent<TextMesh>();
  t->text = "HH";
  t->characterSize = 0.4f;
  t->fontSize = 100;  // 0.4 * 100 / 10 = 4 units per line: 40 pixels
  t->color = {1, 1, 1, 1};
  f.scene.Frame();
  f.scene.Dump("text");
  int lit = 0, left = 0, right = 0;
  // Rows 50 to 109 lie around the middle row 80 and take in the 40 pixel line. The sky's green is
  // 0.4, so a value above 0.9 can only come from the white text.
  for (int y = 50; y < 110; ++y)
    for (int x = 0; x < 96; ++x)
      if (f.scene.Pixel(x, y).g > 0.9f) {
        ++lit;
        (x < 48 ? left : right)++;
      }
  EXPECT_GT(lit, 100);
  EXPECT_GT(left, lit / 4) << "centred on the anchor";
  EXPECT_GT(right, lit / 4);
}

TEST(Offscreen, SkinnedPartsFollowTheirBonesAndPickTheirMaterialSlot) {
  REQUIRE_GL();
  BoxScene f;
  World& w = f.scene.world();
  auto* root = w.CreateObject("Figure");
  auto* bone = w.CreateObject("Arm", &root->transform());
  auto* r = root->AddComponent<SkinnedMeshRenderer>();
  r->bones = {&bone->transform()};
  r->SetSharedMaterials({Material::Create("a", kRed, Material::Shading::Unlit),
                         Material::Create("b", {0, 1, 0, 1}, Material::Shading::Unlit)});
  // The part hangs on bone 0, and the last argument picks material slot 1. Drawn with slot 0 it
  // would come out red instead of green.
  r->AddPart(Mesh::Primitive(PrimitiveType::Box), 0, Vec3(0.0f), kIdentity, Vec3(1.0f), 1);
  bone->transform().SetPosition({2, 0, 0});
  f.scene.Frame();
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({2, 0, 0})), {0, 1, 0, 1}));
  bone->transform().SetPosition({-2, 0, 0});
  f.scene.Frame();
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({2, 0, 0})), kSky));
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({-2, 0, 0})), {0, 1, 0, 1}));
  // The renderer's bones list is not edited here, so the next frame meets an entry whose object is
  // gone and has to leave that part out.
  w.DestroyImmediate(bone);
  f.scene.Frame();
  EXPECT_TRUE(Near(f.scene.Pixel(f.Project({-2, 0, 0})), kSky)) << "a part whose bone is gone is not drawn";
}

TEST(Offscreen, ManyCopiesOfOneMeshAndMaterialGoInOneDrawCall) {
  REQUIRE_GL();
  BoxScene f;
  // Made once outside the loop because the instances must share one material object. BoxScene::Box
  // would give each crate its own and the draws could not be joined as one shared material.
  auto mat = Material::Create("crate", kRed, Material::Shading::Lit);
  for (int i = 0; i < 50; ++i) {
    auto* go = f.scene.world().CreateObject("Crate");
    // Lays out 5 rows of 10: i = 37 gives column 7 and row 3, so x = 2 and y = 1.
    go->transform().SetPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 2, 5});
    go->transform().SetLocalScale(Vec3(0.5f));
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->SetMesh(Mesh::Primitive(PrimitiveType::Box));
    mr->SetSharedMaterial(mat);
  }
  f.scene.Frame();
  const auto& stats = f.scene.world().GetSystem<RenderSystem>().lastFrameStats();
  // The sky counts as a draw call but not as an instance, which is why the two numbers are 50 and
  // 2.
  EXPECT_EQ(stats.instances, 50);
  EXPECT_EQ(stats.drawCalls, 2) << "the sky and one instanced draw";
}
