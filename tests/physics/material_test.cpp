// Physic materials are shared by reference and change every collider at once.
#include "physics_fixture.h"

#include "engine/assets/resources.h"
#include "engine/physics/physic_material_loader.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace test {
namespace {

using MaterialTest = PhysicsTest;

TEST_F(MaterialTest, ChangingASharedMaterialReachesEveryColliderThatUsesIt) {
  auto ice = std::make_shared<PhysicMaterial>("Ice");
  ice->staticFriction = ice->dynamicFriction = 0.0f;
  // The ground and both crates hold the same object, so the later edit needs no second
  // SetSharedMaterial call.
  Ground()->GetComponent<Collider>()->SetSharedMaterial(ice);
  Rigidbody* a = BodyBox("a", {0, 0.5f, 0});
  Rigidbody* b = BodyBox("b", {0, 0.5f, 3});
  for (Rigidbody* rb : {a, b}) rb->GetComponent<Collider>()->SetSharedMaterial(ice);
  Steps(5);
  for (Rigidbody* rb : {a, b}) rb->SetVelocity({4, 0, 0});
  Steps(25);
  for (Rigidbody* rb : {a, b}) EXPECT_GT(rb->velocity().x, 3.9f);  // nothing slows them
  ice->staticFriction = ice->dynamicFriction = 1.0f;
  // With friction 1 the crates slow by about 10 m/s², so 4 m/s is gone in some 0.4 s, half of the
  // 0.8 s simulated here.
  Steps(40);
  for (Rigidbody* rb : {a, b}) EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

TEST_F(MaterialTest, StaticFrictionHoldsWhatDynamicFrictionWouldLetSlide) {
  // A slope of 30 degrees: tan(30) = 0.58 is the friction needed to stay put.
  GameObject* slope = StaticBox("slope", {0, 0, 0}, {20, 1, 20});
  // Turning about z tilts the slab's right axis uphill, which is why the push below goes along
  // minus right.
  slope->transform().SetRotation(Euler(0, 0, 30));
  auto sticky = std::make_shared<PhysicMaterial>("Sticky");
  sticky->staticFriction = 0.9f;
  sticky->dynamicFriction = 0.2f;
  slope->GetComponent<Collider>()->SetSharedMaterial(sticky);
  const Vec3 up = slope->transform().up();
  // Half the slab plus half the crate is 1.0 along the normal, so the crate starts touching the
  // surface and has no drop to set it sliding.
  Rigidbody* crate = BodyBox("crate", up * 1.0f);
  crate->transform().SetRotation(slope->transform().rotation());
  crate->GetComponent<Collider>()->SetSharedMaterial(sticky);
  Steps(50);
  EXPECT_LT(glm::length(crate->transform().position() - up * 1.0f), 0.1f);
  crate->SetVelocity(-slope->transform().right() * 2.0f);  // once sliding, it keeps going
  Steps(50);
  // At 0.2 the crate gains about 3.2 m/s² downhill and covers some 3.6 m in the second. Were 0.9
  // still acting, it would stop after about 0.7 m, so 2 m tells the two apart.
  EXPECT_GT(glm::length(crate->transform().position() - up * 1.0f), 2.0f);
}

TEST_F(MaterialTest, BouncinessCombinesAndBadValuesAreTamed) {
  struct Case {
    float bounciness;
    PhysicMaterialCombine combine;
    bool bounces;
  };
  const Case cases[] = {
      {0.0f, PhysicMaterialCombine::Average, false},
      {1.0f, PhysicMaterialCombine::Maximum, true},
      {1.0f, PhysicMaterialCombine::Minimum, false},  // the ground's 0 wins
      {-5.0f, PhysicMaterialCombine::Maximum, false},
  };
  for (const Case& c : cases) {
    driver.ResetWorld();
    Ground();
    Rigidbody* ball = BodySphere("ball", {0, 3, 0});
    auto m = std::make_shared<PhysicMaterial>();
    m->bounciness = c.bounciness;
    m->bounceCombine = c.combine;
    ball->GetComponent<Collider>()->SetSharedMaterial(m);
    float highest = 0.0f;
    // The ball starts at y = 3, above the 1.5 that counts as a bounce. Heights are therefore
    // recorded only once it has come below 0.6, close to its resting height of 0.5.
    bool landed = false;
    for (int i = 0; i < 150; ++i) {
      Steps(1);
      const float y = ball->transform().position().y;
      if (y < 0.6f) landed = true;
      if (landed) highest = std::max(highest, y);
    }
    SCOPED_TRACE(c.bounciness);
    EXPECT_EQ(highest > 1.5f, c.bounces);
  }
  // When the two sides disagree, Multiply wins over Average: 0.2 * 0.6 = 0.12, where the average
  // would be 0.4.
  EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, PhysicMaterialCombine::Average, 0.6f, PhysicMaterialCombine::Multiply),
                  0.12f);
}

TEST(PhysicMaterialFile, ReadsItsFieldsAndRefusesWhatDoesNotFit) {
  LoadErrors errors;
  auto m = ParsePhysicMaterial(
      R"({"staticFriction": 1, "dynamicFriction": 0.25, "bounciness": 0.5, "bounceCombine": "Maximum"})", "m.json",
      errors);
  ASSERT_TRUE(m) << (errors.empty() ? "" : errors.Lines().front());
  EXPECT_FLOAT_EQ(m->staticFriction, 1.0f);
  EXPECT_FLOAT_EQ(m->dynamicFriction, 0.25f);
  EXPECT_EQ(m->bounceCombine, PhysicMaterialCombine::Maximum);

  // In order: cut-off JSON, a root that is not an object, an unknown key, a wrong value type and
  // an unknown combine name. Each must give no material and an error whose first line names the
  // file.
  const char* bad[] = {R"({"staticFriction": 1,)", R"([1, 2])", R"({"friction": 1})",
                       R"({"bounciness": "high"})", R"({"frictionCombine": "Sometimes"})"};
  for (const char* text : bad) {
    LoadErrors e;
    EXPECT_FALSE(ParsePhysicMaterial(text, "bad.json", e)) << text;
    // Has to be an ASSERT, because the next line calls front() on the list.
    ASSERT_FALSE(e.empty()) << text;
    EXPECT_NE(e.Lines().front().find("bad.json"), std::string::npos);
  }
}

TEST(PhysicMaterialFile, LoadsByResourcePathOnceRegistered) {
  // The root is shared by the whole process, so it is put back before the first ASSERT; a failure
  // then cannot leave later tests pointing at a deleted directory.
  const auto oldRoot = Resources::Root();
  const auto dir = std::filesystem::temp_directory_path() / "pellomar_physic_material_test";
  std::filesystem::create_directories(dir / "PhysicMaterials");
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it.
  std::ofstream(dir / "PhysicMaterials" / "Enemy.json") << R"({"staticFriction": 0, "dynamicFriction": 0})";
  RegisterPhysicsComponents();
  Resources::SetRoot(dir);
  // The path has a leading "Assets/" and no extension, yet finds PhysicMaterials/Enemy.json under
  // the root. The material's name keeps the path as it was asked for.
  auto m = Resources::Load<PhysicMaterial>("Assets/PhysicMaterials/Enemy");
  Resources::SetRoot(oldRoot);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "Assets/PhysicMaterials/Enemy");
  EXPECT_FLOAT_EQ(m->staticFriction, 0.0f);
}

}  // namespace
}  // namespace test
