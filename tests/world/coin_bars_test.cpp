// Multiplier bars at the end of a level and the editing-time row tool that
// lays them out and colours them.
#include "engine/assets/editing.h"
#include "engine/log/log.h"
#include "engine/scene/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/text_mesh.h"
#include "game/world/coin_collider.h"
#include "game/world/coin_controller.h"
#include "tests/shop/shop_scene.h"

#include <gtest/gtest.h>

namespace world_test {
namespace {

using game::CoinCollider;
using game::CoinController;
using game::GameplayManager;
using shop_test::ShopScene;

// Sets up bars and the bodies that fall on them in a started shop scene.
struct BarScene {
  ShopScene s;
  BarScene() {
    // A static local is initialised once per process, so the physics components are registered a
    // single time however many scenes the tests build.
    static const bool registered = [] {
      engine::RegisterPhysicsComponents();
      return true;
    }();
    (void)registered;
    s.Start();
  }
  // A bar of the given value standing at z, one unit deep.
  CoinCollider* Bar(float value, float z) {
    engine::GameObject* go = s.world().CreateObject(fmt::format("Bar{}", value));
    go->transform().SetPosition({0, 0, z});
    auto* box = go->AddComponent<engine::BoxCollider>();
    // One unit deep, a bar covers half a unit either side of its z. Bars 3 apart therefore leave a
    // gap of 2, and a ball of radius 0.3 dropped at one bar's z touches that bar alone.
    box->SetSize({4, 1, 1});
    auto* bar = go->AddComponent<CoinCollider>();
    bar->multiplierAmount = value;
    return bar;
  }
  // A body dropped onto the bar at z; its collider sits on a child object.
  engine::Rigidbody* Drop(float z, const char* tag) {
    engine::GameObject* go = s.world().CreateObject("Thrown");
    // The tag goes on the object with the body, while the collider's child stays untagged. A bar
    // has to judge the contact by the body's object, not by the collider's.
    go->SetTag(tag);
    // The ball's underside starts at 1.7 and the bar's top is at 0.5. Under normal gravity that
    // drop takes about half a second, so the tests step one full second.
    go->transform().SetPosition({0, 2, z});
    auto* body = go->AddComponent<engine::Rigidbody>();
    engine::GameObject* shape = s.world().CreateObject("Shape", &go->transform());
    shape->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    return body;
  }
};

TEST(MultiplierBars, TheHighestBarHitWinsWhateverTheOrder) {
  BarScene b;
  b.Bar(1.0f, 0.0f);
  b.Bar(1.5f, 3.0f);
  b.Bar(2.0f, 6.0f);
  // The multiplier is static and could outlive a scene, so the test stops here if a value is left
  // over from elsewhere.
  ASSERT_EQ(GameplayManager::coinMultiplier, 1.0f);
  b.Drop(6.0f, "Coin");
  b.s.StepFor(1.0f);
  EXPECT_EQ(GameplayManager::coinMultiplier, 2.0f);
  // The lower bar is hit last: its 1.0 must not replace the 2.0 already won.
  b.Drop(0.0f, "Coin");
  b.s.StepFor(1.0f);
  EXPECT_EQ(GameplayManager::coinMultiplier, 2.0f);
}

TEST(MultiplierBars, OnlyBodiesTaggedCoinCount) {
  BarScene b;
  b.Bar(1.5f, 0.0f);
  b.Drop(0.0f, "Untagged");
  b.s.StepFor(1.0f);
  EXPECT_EQ(GameplayManager::coinMultiplier, 1.0f);
  // A contact that comes with no body at all is ignored too.
  CoinCollider* bar = b.Bar(3.0f, 20.0f);
  // A default Collision carries no body. The handler is called directly, and the bar's value of 3
  // would show in the multiplier if the contact counted.
  engine::Collision contact;
  bar->OnCollisionEnter(contact);
  EXPECT_EQ(GameplayManager::coinMultiplier, 1.0f);
}

struct LabelCase {
  float amount;
  const char* text;
};

class BarLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(BarLabels, ReadAsTheMultiplierFollowedByX) {
  EXPECT_EQ(CoinCollider::MultiplierText(GetParam().amount), GetParam().text);
}

// Whole amounts lose their decimals and fractions keep just the digits they need. 10 is included
// because trimming zeros carelessly would turn it into 1.
INSTANTIATE_TEST_SUITE_P(World, BarLabels,
                         ::testing::Values(LabelCase{1.0f, "1X"}, LabelCase{1.5f, "1.5X"}, LabelCase{2.0f, "2X"},
                                           LabelCase{2.25f, "2.25X"}, LabelCase{10.0f, "10X"}));

TEST(MultiplierBars, BarsSharingAMaterialEachShowTheirOwnColour) {
  BarScene b;
  auto shared = engine::Material::Create("Bar", engine::Vec4(1.0f));
  std::vector<engine::MeshRenderer*> renderers;
  const engine::Vec4 colours[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  for (int i = 0; i < 2; ++i) {
    CoinCollider* bar = b.Bar(1.0f + static_cast<float>(i), 4.0f * static_cast<float>(i));
    bar->color = colours[i];
    engine::GameObject* look = b.s.world().CreateObject("Look", &bar->transform());
    renderers.push_back(look->AddComponent<engine::MeshRenderer>());
    // Both renderers start from one white material. Each bar must colour a copy of its own, or the
    // second colour would overwrite the first and the shared material would change too.
    renderers.back()->SetSharedMaterial(shared);
  }
  b.s.Step();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(renderers[static_cast<size_t>(i)]->material()->color(), colours[i]);
  EXPECT_EQ(shared->color(), engine::Vec4(1.0f));
}

// --- the row tool ---

const char* kBarTemplate = R"({"format": 1, "root": {"id": 1, "name": "Bar", "scale": [3, 0.5, 1],
    "components": [{"type": "CoinCollider", "fields": {"textMesh": {"id": 2, "component": "TextMesh"},
                                                         "textMeshShadow": {"id": 3, "component": "TextMesh"}}}],
    "children": [{"id": 2, "name": "Label", "rotation": [90, 0, 0], "components": [{"type": "TextMesh"}]},
                 {"id": 3, "name": "Shadow", "components": [{"type": "TextMesh"}]}]}})";

// A row tool with small, easy numbers: four bars, each 2 deep and worth 0.5 more than the one
// before, starting at z = 10.
struct RowScene {
  ShopScene s;
  CoinController* row = nullptr;
  std::shared_ptr<engine::Template> bar;
  RowScene() {
    static const bool registered = [] {
      // Has to come before Parse, because the template names TextMesh components by type.
      engine::ComponentRegistry::Register<engine::TextMesh>();
      return true;
    }();
    (void)registered;
    engine::LoadErrors errors;
    bar = engine::Template::Parse(kBarTemplate, "bar.json", "Assets/Test/Bar", errors);
    EXPECT_TRUE(bar) << ::testing::PrintToString(errors.Lines());
    s.Start();
    engine::GameObject* go = s.world().CreateObject("Row");
    go->transform().SetPosition({1, 0, 10});
    row = go->AddComponent<CoinController>();
    row->prefab = {"Assets/Test/Bar", bar};
    row->amount = 4;
    row->size = 2.0f;
    row->multiplierIncrease = 0.5f;
    // A gradient from black to white makes each channel of a sampled colour equal to the position
    // it was sampled at, so the tests can read positions from the red channel.
    row->colors.colorKeys = {{engine::Vec3(0.0f), 0.0f}, {engine::Vec3(1.0f), 1.0f}};
  }
  // The index must be below the row's child count; the result is null if that child has no
  // CoinCollider.
  CoinCollider* BarAt(size_t i) const { return row->transform().GetChild(i)->gameObject().GetComponent<CoinCollider>(); }
};

TEST(CoinRow, BothCommandsInOneEditColourAtOnceAndRebuildAtTheEndOfTheFrame) {
  RowScene r;
  engine::Editing::Scope editing;
  r.row->validate = r.row->validateColors = true;
  r.row->OnValidate();
  EXPECT_FALSE(r.row->validate);
  EXPECT_FALSE(r.row->validateColors);
  ASSERT_EQ(r.row->colorsSaved.size(), 4u);
  // Bar i takes its colour at (i + 1) / amount, so four bars sample 1/4, 2/4, 3/4 and 4/4: the
  // last gets the gradient's end and none gets its very start.
  const float samples[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(r.row->colorsSaved[i].x, samples[i], 1e-5f) << i;
  // The colours are there at once but the bars are not: building waits for the end of the frame,
  // which the step below supplies.
  EXPECT_EQ(r.row->transform().childCount(), 0u);
  r.s.Step();
  ASSERT_EQ(r.row->transform().childCount(), 4u);
  const float multipliers[] = {1.0f, 1.5f, 2.0f, 2.5f};
  const char* labels[] = {"1X", "1.5X", "2X", "2.5X"};
  for (size_t i = 0; i < 4; ++i) {
    CoinCollider* bar = r.BarAt(i);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->multiplierAmount, multipliers[i]);
    EXPECT_TRUE(engine::ApproxEqual(bar->transform().position(), {1, 0, 10 + 2.0f * static_cast<float>(i)})) << i;
    // The template's scale is (3, 0.5, 1). Only the depth is replaced, by the row's size of 2.
    EXPECT_EQ(bar->transform().localScale(), engine::Vec3(3, 0.5f, 2));
    EXPECT_EQ(bar->textMesh->text, labels[i]);
    EXPECT_EQ(bar->textMeshShadow->text, labels[i]);
    // The template lays the label flat with 90 degrees about x, which puts its y axis along the
    // bar's depth. Dividing by the depth of 2 gives 0.5 on that axis.
    EXPECT_EQ(bar->textMesh->transform().localScale(), engine::Vec3(1, 0.5f, 1));
  }
}

TEST(CoinRow, ALabelKeepsItsShapeOnTheStretchedBarLyingOrStanding) {
  // The bar is stretched along its depth; whichever of the label's axes lies
  // along that depth is shrunk back, so the letters keep their proportions.
  struct Case {
    const char* what;
    engine::Vec3 rotation;
    engine::Vec3 scale;
  };
  // Turned by 90 or -90 degrees, the label's y axis lies along the depth, and the direction it
  // points in must not matter. Unturned, its z axis does, so z is halved instead.
  const Case cases[] = {{"lying on the slab", {90, 0, 0}, {1, 0.5f, 1}},
                        {"standing up, facing the camera", {0, 0, 0}, {1, 1, 0.5f}},
                        {"lying, upside down", {-90, 0, 0}, {1, 0.5f, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RowScene r;
    CoinCollider* bar = nullptr;
    {
      engine::Editing::Scope editing;
      r.row->validate = true;
      r.row->OnValidate();
      r.s.Step();
      bar = r.BarAt(0);
    }
    ASSERT_NE(bar, nullptr);
    bar->textMesh->transform().SetLocalRotation(engine::Euler(c.rotation));
    // Building has already scaled the label to (1, 0.5, 1). The standing case expects y back at 1,
    // so the scale must be worked out afresh on each call and not multiplied onto the last one.
    bar->SetMultiplierAmount(1.0f, engine::Vec4(1.0f), 2.0f);
    EXPECT_TRUE(engine::ApproxEqual(bar->textMesh->transform().localScale(), c.scale));
  }
}

TEST(CoinRow, RecolouringWritesEachBarsColourAndARebuildReplacesTheOldBars) {
  RowScene r;
  engine::Editing::Scope editing;
  r.row->validate = r.row->validateColors = true;
  r.row->OnValidate();
  r.s.Step();
  // Red at both ends makes every sample red, wherever it is taken.
  r.row->colors.colorKeys = {{engine::Vec3(1, 0, 0), 0.0f}, {engine::Vec3(1, 0, 0), 1.0f}};
  r.row->validateColors = true;
  r.row->OnValidate();
  // No step comes before this check: recolouring writes to the existing bars within OnValidate
  // itself.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.BarAt(i)->color, engine::Vec4(1, 0, 0, 1)) << i;
  // Shrinking the row shows that old bars are removed: if the rebuild only added bars, six would
  // stand here. Both flags are set so that two colours are sampled for the two new bars.
  r.row->amount = 2;
  r.row->validateColors = r.row->validate = true;
  r.row->OnValidate();
  r.s.Step();
  ASSERT_EQ(r.row->transform().childCount(), 2u);
  EXPECT_FLOAT_EQ(r.BarAt(1)->multiplierAmount, 1.5f);
}

TEST(CoinRow, OutsideTheEditingToolTickingDoesNothing) {
  RowScene r;
  r.row->validate = r.row->validateColors = true;
  r.row->OnValidate();
  r.s.Step();
  EXPECT_EQ(r.row->transform().childCount(), 0u);
  EXPECT_TRUE(r.row->colorsSaved.empty());
}

TEST(CoinRow, ARebuildWithoutEnoughColoursBuildsWhiteBarsAndSaysSo) {
  RowScene r;
  engine::Editing::Scope editing;
  engine::log::Capture log;
  // Called directly, so the bars exist without a step, and no colours have been sampled
  // beforehand.
  r.row->BuildRow();
  ASSERT_EQ(r.row->transform().childCount(), 4u);
  EXPECT_TRUE(log.Contains("0 colours for 4 bars"));
  // Missing colours must not disturb the values: the fourth bar is still 1 + 3 * 0.5 = 2.5.
  EXPECT_FLOAT_EQ(r.BarAt(3)->multiplierAmount, 2.5f);
}

}  // namespace
}  // namespace world_test
