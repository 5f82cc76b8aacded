// The collider ring of the circular weapon, built while editing only.
#include "game/weapons/circular_collider_generator.h"

#include "engine/assets/edit_command.h"
#include "engine/assets/editing.h"
#include "engine/assets/template.h"
#include "engine/physics/box_collider.h"
#include "services/scoped_services.h"
#include "weapons_scene.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace weapons_test {
namespace {

using game::CircularColliderGenerator;

// A weapon root with one child, "Old", that stands for an earlier ring: a rebuild has to remove
// it, and a refused rebuild leaves it there to be found.
struct Ring {
  explicit Ring(WeaponsScene& s, const Vec3& position = Vec3(0)) {
    engine::World::Construction construction(s.world());
    root = s.world().CreateObject("CircularWeapon");
    root->transform().SetPosition(position);
    root->transform().SetRotation(engine::Euler(0.0f, 30.0f, 0.0f));  // the ring ignores the root's turn
    generator = root->AddComponent<CircularColliderGenerator>();
    s.world().CreateObject("Old", &root->transform());
  }
  // Calls OnValidate by hand after setting the fields. That alone rebuilds nothing: the caller
  // needs an open Editing::Scope, and then a Step for the rebuild at the end of the frame.
  void Edit(int amount, float radius = 2.0f) {
    generator->amount = amount;
    generator->radius = radius;
    generator->boxColliderSize = Vec3(0.3f, 0.4f, 0.5f);
    generator->OnValidate();
  }
  engine::GameObject* root = nullptr;
  CircularColliderGenerator* generator = nullptr;
};

TEST(ColliderRing, FourBoxesSitAtMinusTheirTurnAndFaceTheirTurn) {
  WeaponsScene s;
  const Vec3 centre(1, 2, 3);
  Ring ring(s, centre);
  s.Step();
  {
    // The scope must still be open when the Step runs, so the Step sits inside these braces.
    engine::Editing::Scope editing;
    ring.Edit(4);
    s.Step();  // in a running world the ring is rebuilt at the end of the frame
  }
  engine::Transform& root = ring.root->transform();
  // Exactly four also shows that "Old" was removed.
  ASSERT_EQ(root.childCount(), 4u);
  // Turn i*90 about y; place: world forward seen from the child, i.e. at -i*90.
  const Vec3 places[] = {Vec3(0, 0, 2), Vec3(-2, 0, 0), Vec3(0, 0, -2), Vec3(2, 0, 0)};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    engine::Transform& child = *root.GetChild(i);
    EXPECT_EQ(child.gameObject().name(), "Collider");
    EXPECT_TRUE(child.gameObject().CompareTag("Weapon"));
    EXPECT_EQ(child.gameObject().layer(), engine::Layers::NameToLayer("Weapon"));
    // Compared along world axes, so the root's 30 degree turn would show up here if it moved the
    // ring.
    const Vec3 at = child.position() - centre;
    EXPECT_NEAR(at.x, places[i].x, 1e-4f);
    EXPECT_NEAR(at.y, places[i].y, 1e-4f);
    EXPECT_NEAR(at.z, places[i].z, 1e-4f);
    EXPECT_NEAR(engine::Angle(child.rotation(), engine::Euler(0.0f, 90.0f * static_cast<float>(i), 0.0f)), 0.0f, 0.01f);
    auto* box = child.gameObject().GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger());
    EXPECT_EQ(box->size(), Vec3(0.3f, 0.4f, 0.5f));
  }
}

TEST(ColliderRing, RebuildingReplacesEveryChild) {
  struct Case {
    int amount;
    size_t children;
  };
  // Each case starts from a ring of six: an amount of 2 must leave 2 children, not 8, and zero or
  // a negative amount must leave none.
  for (const Case& c : {Case{2, 2u}, Case{0, 0u}, Case{-3, 0u}}) {
    SCOPED_TRACE(c.amount);
    WeaponsScene s;
    Ring ring(s);
    engine::Editing::Scope editing;
    ring.Edit(6);
    s.Step();
    ring.Edit(c.amount);
    s.Step();
    EXPECT_EQ(ring.root->transform().childCount(), c.children);
  }
}

TEST(ColliderRing, TheRunningGameNeverRebuildsIt) {
  WeaponsScene s;
  Ring ring(s);
  s.Step();
  // No Editing::Scope is open, so neither OnValidate nor the direct Generate call below may touch
  // the children.
  ring.Edit(5);
  ring.generator->Generate();
  s.Step();
  ASSERT_EQ(ring.root->transform().childCount(), 1u);
  EXPECT_EQ(ring.root->transform().GetChild(0)->gameObject().name(), "Old");
}

// The editing tool loads the weapon's template, sets the field and saves the ring with it.
TEST(ColliderRing, TheEditingToolSavesTheRingWithTheTemplate) {
  WeaponsScene s;
  const auto folder = services::MakeTempFolder("ring");
  const auto file = folder / "CircularWeapon.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the tool opens it.
  std::ofstream(file) << R"({"format": 1, "root": {"id": 1, "name": "CircularWeapon",
      "components": [{"type": "CircularColliderGenerator", "fields": {"radius": 1.5, "boxColliderSize": [0.2, 0.2, 0.6]}}],
      "children": [{"id": 2, "name": "Stale"}]}})";
  engine::EditRequest request;
  request.file = file.string();
  // The template has no amount of its own, so the three boxes come from this setting, while the
  // radius of 1.5 comes from the file.
  request.sets = {"CircularColliderGenerator.amount=3"};
  std::ostringstream out;
  ASSERT_EQ(engine::RunEdit(request, out), 0) << out.str();

  engine::LoadErrors errors;
  // Loaded again from disk, so the checks see what was saved and not what the tool held in memory.
  auto written = engine::Template::LoadFile(file.string(), errors);
  ASSERT_TRUE(written) << errors.Lines().front();
  // Placed at the origin, so a child's distance from the world origin is the ring's radius.
  engine::GameObject* copy = written->Instantiate(s.world(), Vec3(0), engine::Quat(1, 0, 0, 0), nullptr);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->transform().childCount(), 3u);
  for (engine::Transform* child : copy->transform().children()) {
    EXPECT_EQ(child->gameObject().name(), "Collider");
    EXPECT_NEAR(glm::length(child->position()), 1.5f, 1e-4f);
    ASSERT_NE(child->gameObject().GetComponent<engine::BoxCollider>(), nullptr);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace weapons_test
