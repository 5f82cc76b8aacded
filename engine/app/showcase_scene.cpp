/*
 * Fills a world with a fixed demonstration scene that puts meshes, a skinned figure, sprites,
 * world text, a line and a UI canvas on screen together. BuildShowcaseScene sets the sky and fog,
 * then the camera, light and props, and calls BuildFigure and BuildHud for the larger parts. Small
 * helpers create an object, add its component and return it for further settings. The world owns
 * what is created, while materials, meshes and sprites are passed as shared resources.
 */
#include "engine/app/showcase_scene.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::app {

namespace {

MeshRenderer* Solid(World& w, const char* name, PrimitiveType type, Vec3 at, Vec3 scale, std::shared_ptr<Material> m,
                    Vec3 euler = Vec3(0.0f)) {
  auto* go = w.CreateObject(name);
  go->transform().SetPosition(at);
  go->transform().SetEulerAngles(euler);
  go->transform().SetLocalScale(scale);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetMesh(Mesh::Primitive(type));
  r->SetSharedMaterial(std::move(m));
  return r;
}

// Both anchors are the same point, so the size is fixed rather than stretched with the parent, and
// `at` is the pivot's offset from that point.
RectTransform* Rect(World& w, Transform* parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 at) {
  auto* go = w.CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return rt;
}

// A round white picture with a soft edge, for coins.
std::shared_ptr<Sprite> Disc() {
  // Built on the first call and then shared by later ones.
  static std::shared_ptr<Sprite> disc;
  if (disc) return disc;
  const int n = 64;
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Signed distance from a circle of radius 30.5 pixels, negative inside. Alpha falls from 1
      // at -0.5 to 0 at +0.5, which gives a soft edge one pixel wide. The colour channels stay
      // white outside the circle too, so only alpha shapes the disc.
      const float d = glm::length(Vec2(x + 0.5f, y + 0.5f) - Vec2(n * 0.5f)) - (n * 0.5f - 1.5f);
      px[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<uint8_t>(Clamp01(0.5f - d) * 255.0f);
    }
  disc = Sprite::Create(std::make_shared<Texture>(n, n, std::move(px)));
  return disc;
}

Image* Img(RectTransform* rt, Vec4 color) {
  auto* i = rt->gameObject().AddComponent<Image>();
  i->color = color;
  return i;
}

// Anchored and pivoted at the parent's centre, so `at` counts from there whatever the text
// alignment, which only places the text inside `box`.
Text* Label(World& w, Transform* parent, const char* text, int size, Vec4 color, TextAnchor align, Vec2 box,
            Vec2 at = Vec2(0.0f)) {
  RectTransform* rt = Rect(w, parent, "Text", Vec2(0.5f), Vec2(0.5f), box, at);
  auto* t = rt->gameObject().AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  t->font = AssetRef<Font>("", Font::DefaultBold());
  return t;
}

}  // namespace

// Builds a figure from rigid parts, each bound to one bone. `materials` is indexed by the last
// column of the bone table, so it needs three entries: 0 for head and arms, 1 for hips, chest and
// upper legs, 2 for shins.
GameObject* BuildFigure(World& w, const Vec3& position, const std::vector<std::shared_ptr<Material>>& materials) {
  auto* root = w.CreateObject("Figure");
  root->transform().SetPosition(position);
  auto* r = root->AddComponent<SkinnedMeshRenderer>();
  r->SetSharedMaterials(materials);
  struct Bone {
    const char* name;
    int parent;
    Vec3 local;  // joint in the parent bone's space
    PrimitiveType mesh;
    Vec3 scale;
    Vec3 offset;  // part centre from the joint
    int material;
  };
  // Hips at 1 m; limbs hang from their joints.
  const Bone bones[] = {
      {"Hips", -1, {0, 1.0f, 0}, PrimitiveType::Box, {0.42f, 0.22f, 0.24f}, {0, 0, 0}, 1},
      {"Chest", 0, {0, 0.1f, 0}, PrimitiveType::Capsule, {0.44f, 0.25f, 0.3f}, {0, 0.25f, 0}, 1},
      {"Head", 1, {0, 0.62f, 0}, PrimitiveType::Sphere, {0.3f, 0.32f, 0.3f}, {0, 0.12f, 0}, 0},
      {"ArmL", 1, {-0.3f, 0.45f, 0}, PrimitiveType::Capsule, {0.12f, 0.17f, 0.12f}, {0, -0.17f, 0}, 0},
      {"ArmR", 1, {0.3f, 0.45f, 0}, PrimitiveType::Capsule, {0.12f, 0.17f, 0.12f}, {0, -0.17f, 0}, 0},
      {"ForeArmL", 3, {0, -0.34f, 0}, PrimitiveType::Capsule, {0.1f, 0.16f, 0.1f}, {0, -0.16f, 0}, 0},
      {"ForeArmR", 4, {0, -0.34f, 0}, PrimitiveType::Capsule, {0.1f, 0.16f, 0.1f}, {0, -0.16f, 0}, 0},
      {"LegL", 0, {-0.12f, -0.05f, 0}, PrimitiveType::Capsule, {0.15f, 0.24f, 0.15f}, {0, -0.24f, 0}, 1},
      {"LegR", 0, {0.12f, -0.05f, 0}, PrimitiveType::Capsule, {0.15f, 0.24f, 0.15f}, {0, -0.24f, 0}, 1},
      {"ShinL", 7, {0, -0.48f, 0}, PrimitiveType::Capsule, {0.13f, 0.22f, 0.13f}, {0, -0.22f, 0}, 2},
      {"ShinR", 8, {0, -0.48f, 0}, PrimitiveType::Capsule, {0.13f, 0.22f, 0.13f}, {0, -0.22f, 0}, 2},
  };
  // Holds the bones in table order. A parent is looked up here by index, so each row must come
  // after its parent's. Positions add up along the chain: ShinL's joint rests at 1.0 - 0.05 - 0.48
  // = 0.47 m above the root.
  std::vector<Transform*> made;
  for (const Bone& b : bones) {
    Transform* parent = b.parent < 0 ? &root->transform() : made[static_cast<size_t>(b.parent)];
    auto* go = w.CreateObject(b.name, parent);
    go->transform().SetLocalPosition(b.local);
    made.push_back(&go->transform());
    r->bones.emplace_back(&go->transform());
    // The bone was just appended to both lists, so the last index of `made` is also its index in
    // the renderer's bones.
    r->AddPart(Mesh::Primitive(b.mesh), static_cast<int>(made.size()) - 1, b.offset, kIdentity, b.scale, b.material);
  }
  // A running pose.
  made[3]->SetLocalEulerAngles({-35, 0, -12});
  // These indices are rows of the bone table: 3 and 4 are the arms, 5 and 6 the forearms, 7 and 8
  // the legs, 9 and 10 the shins. Reordering the table would bend the wrong joints. Arms and legs
  // swing in opposite directions left to right, and children follow their parents.
  made[4]->SetLocalEulerAngles({35, 0, 12});
  made[5]->SetLocalEulerAngles({-40, 0, 0});
  made[6]->SetLocalEulerAngles({-40, 0, 0});
  made[7]->SetLocalEulerAngles({30, 0, 0});
  made[8]->SetLocalEulerAngles({-25, 0, 0});
  made[9]->SetLocalEulerAngles({-30, 0, 0});
  made[10]->SetLocalEulerAngles({-45, 0, 0});
  return root;
}

Canvas* BuildHud(World& w) {
  auto* go = w.CreateObject("HUD");
  go->AddComponent<RectTransform>();
  auto* canvas = go->AddComponent<Canvas>();
  // The sizes and offsets below are laid out for this portrait resolution, not for the pixels of
  // the actual window.
  canvas->referenceResolution = {1080, 1920};
  Transform* root = &go->transform();
  const Vec4 white{1, 1, 1, 1}, panel{0.08f, 0.1f, 0.18f, 0.75f}, gold{1.0f, 0.8f, 0.15f, 1};

  // Coin counter, top right.
  RectTransform* coins = Rect(w, root, "Coins", {1, 1}, {1, 1}, {330, 110}, {-30, -40});
  Img(coins, panel);
  // The disc picture is white, so the image colour alone makes the coin gold.
  Img(Rect(w, &coins->transform(), "CoinIcon", {0, 0.5f}, {0, 0.5f}, {76, 76}, {18, 0}), gold)->SetSprite(Disc());
  // The 280 wide box is centred 10 left of the panel's middle, so its right edge is at 130, 35
  // short of the panel's edge at 165.
  Label(w, &coins->transform(), "1250", 64, white, TextAnchor::MiddleRight, {280, 100}, {-10, 0});

  // Level progress, top centre: a bar filled from the left, with level numbers.
  RectTransform* level = Rect(w, root, "Level", {0.5f, 1}, {0.5f, 1}, {620, 60}, {0, -190});
  Img(level, panel);
  // At 600x44 inside the 620x60 panel, the fill leaves a border of 10 at the sides and 8 above and
  // below.
  Image* fill = Img(Rect(w, &level->transform(), "Fill", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 44}, {0, 0}), {0.3f, 0.85f, 0.35f, 1});
  fill->type = Image::Type::Filled;
  fill->SetFillAmount(0.6f);
  // The bar ends 310 from its centre. An 80 wide box centred at 360 starts at 320, so each number
  // stands just outside the bar.
  Label(w, &level->transform(), "3", 56, white, TextAnchor::MiddleCenter, {80, 80}, {-360, 0});
  Label(w, &level->transform(), "4", 56, white, TextAnchor::MiddleCenter, {80, 80}, {360, 0});

  // A radial gauge, top left, like the gift box filling.
  RectTransform* gauge = Rect(w, root, "Gauge", {0, 1}, {0, 1}, {150, 150}, {40, -40});
  Img(gauge, panel);
  Image* radial = Img(Rect(w, &gauge->transform(), "Radial", Vec2(0.5f), Vec2(0.5f), {120, 120}, {0, 0}), gold);
  radial->type = Image::Type::Filled;
  radial->fillMethod = Image::FillMethod::Radial360;
  radial->fillOrigin = Image::kRadialTop;
  // The label below is fixed text, so a change to this amount needs a matching change there.
  radial->SetFillAmount(0.7f);
  Label(w, &gauge->transform(), "70%", 40, white, TextAnchor::MiddleCenter, {150, 150});

  // Start button, bottom centre.
  RectTransform* start = Rect(w, root, "StartButton", {0.5f, 0}, {0.5f, 0}, {640, 170}, {0, 260});
  Img(start, {0.95f, 0.45f, 0.15f, 1});
  start->gameObject().AddComponent<Button>();
  Label(w, &start->transform(), "TAP TO START", 72, white, TextAnchor::MiddleCenter, {640, 170});
  return canvas;
}

void BuildShowcaseScene(World& w) {
  SceneSettings& s = w.settings();
  s.skyTop = {0.25f, 0.5f, 0.92f, 1};
  s.skyBottom = {0.85f, 0.92f, 1.0f, 1};
  s.ambient = {0.5f, 0.5f, 0.55f, 1};
  s.fog = true;
  // Same colour as the lower sky, so distant objects fade into the horizon. The track runs to z =
  // 90, well beyond the fog's end distance, which hides where it stops.
  s.fogColor = {0.85f, 0.92f, 1.0f, 1};
  s.fogStart = 15;
  s.fogEnd = 60;

  auto* camGo = w.CreateObject("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 4.2f, -6.5f});
  camGo->transform().SetEulerAngles({18, 0, 0});
  camGo->AddComponent<Camera>()->fieldOfView = 60;
  auto* sun = w.CreateObject("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->intensity = 0.8f;

  auto track = Material::Create("Track", {0.62f, 0.64f, 0.7f, 1});
  auto side = Material::Create("Side", {0.35f, 0.38f, 0.48f, 1});
  auto crate = Material::Create("Crate", {0.85f, 0.55f, 0.25f, 1});
  auto red = Material::Create("Bar", {0.9f, 0.25f, 0.25f, 1});
  // Centred at -0.25 with a thickness of 0.5, the track has its top at y = 0, the ground level for
  // everything placed on it.
  Solid(w, "Track", PrimitiveType::Box, {0, -0.25f, 40}, {6, 0.5f, 100}, track);
  for (int i = 0; i < 12; ++i) {
    // Walls 6 long repeat every 8, leaving gaps of 2. Their inner faces at x = -3 and 3 meet the
    // edges of the 6 wide track.
    const float z = 2.0f + i * 8.0f;
    Solid(w, "WallL", PrimitiveType::Box, {-3.5f, 0.75f, z}, {1, 1.5f, 6}, side);
    Solid(w, "WallR", PrimitiveType::Box, {3.5f, 0.75f, z}, {1, 1.5f, 6}, side);
  }
  // Three columns and two rows, the row coming from integer division. Crate 4 lands in column 1,
  // row 1: x = 0, y = 1.2, turned by 48 degrees. Steps of 0.8 between rows leave 0.05 between
  // crates 0.75 high.
  for (int i = 0; i < 6; ++i)
    Solid(w, "Crate", PrimitiveType::Box, {-1.8f + (i % 3) * 1.8f, 0.4f + (i / 3) * 0.8f, 14.0f}, Vec3(0.75f), crate,
          {0, i * 12.0f, 0});
  Solid(w, "Pillar", PrimitiveType::Cylinder, {-2.2f, 1.0f, 7}, {0.6f, 1.0f, 0.6f}, red);
  Solid(w, "Ball", PrimitiveType::Sphere, {2.2f, 0.5f, 5}, Vec3(1.0f), Material::Create("Ball", {0.3f, 0.7f, 0.95f, 1}));

  // A figure with its health bar.
  auto skin = Material::Create("Skin", {0.95f, 0.75f, 0.6f, 1});
  auto suit = Material::Create("Suit", {0.2f, 0.3f, 0.75f, 1});
  auto shoes = Material::Create("Shoes", {0.15f, 0.15f, 0.15f, 1});
  // The material order must match the indices in BuildFigure's bone table.
  GameObject* figure = BuildFigure(w, {0.6f, 0, 4}, {skin, suit, shoes});
  figure->transform().SetEulerAngles({0, 180, 0});
  // A separate object rather than a child of the figure, so it doesn't take on the half turn; its
  // x and z repeat the figure's and must be changed with them.
  auto* barBack = w.CreateObject("HealthBar");
  barBack->transform().SetPosition({0.6f, 2.55f, 4});
  auto* back = barBack->AddComponent<SpriteRenderer>();
  back->SetSprite(Sprite::Create(Texture::White(), Vec4(0, 0, 1, 1), {0.5f, 0.5f}, 1));
  back->SetSize({1.0f, 0.16f});
  back->color = {0.1f, 0.1f, 0.1f, 0.8f};
  auto* barFill = w.CreateObject("Fill", &barBack->transform());
  // The backing is 1.0 wide and starts at -0.5, so the fill begins 0.02 inside it. The small step
  // in z brings the fill towards the camera, so the two sprites don't share a plane.
  barFill->transform().SetLocalPosition({-0.48f, 0, -0.01f});
  auto* fill = barFill->AddComponent<SpriteRenderer>();
  // With the pivot on the left edge, a change of width moves only the right end. A full bar with
  // equal margins would be 0.96 wide, so 0.62 shows about 65% health.
  fill->SetSprite(Sprite::Create(Texture::White(), Vec4(0, 0, 1, 1), {0, 0.5f}, 1));
  fill->SetSize({0.62f, 0.1f});
  fill->color = {0.95f, 0.2f, 0.2f, 1};

  // A multiplier bar label in the distance.
  Solid(w, "Multiplier", PrimitiveType::Box, {0, 0.1f, 24}, {5.5f, 0.2f, 1.2f}, Material::Create("Gold", {1, 0.8f, 0.2f, 1}));
  auto* label = w.CreateObject("Label");
  label->transform().SetPosition({0, 1.6f, 24});
  auto* tm = label->AddComponent<TextMesh>();
  tm->text = "1.5X";
  tm->characterSize = 0.12f;
  tm->fontSize = 100;
  tm->color = {1, 1, 1, 1};
  tm->font = AssetRef<Font>("", Font::DefaultBold());

  // A whip-like curve from the runner's hand.
  auto* lineGo = w.CreateObject("Whip");
  auto* line = lineGo->AddComponent<LineRenderer>();
  // Set before the points are written, so that indices 0 to 15 exist.
  line->SetPositionCount(16);
  for (int i = 0; i < 16; ++i) {
    // Dividing by 15, not 16, makes the last point land exactly on t = 1. The curve runs from
    // (-1.6, 1.2, 1) to (0.4, 1.2, 4), and the half sine lifts its middle to about 2.1.
    const float t = i / 15.0f;
    line->SetPosition(i, {-1.6f + t * 2.0f, 1.2f + std::sin(t * kPi) * 0.9f, 1.0f + t * 3.0f});
  }
  line->startWidth = 0.09f;
  line->endWidth = 0.03f;
  line->startColor = {0.45f, 0.25f, 0.1f, 1};
  line->endColor = {0.8f, 0.55f, 0.3f, 1};

  BuildHud(w);
}

}  // namespace engine::app
