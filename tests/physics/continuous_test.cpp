// Continuous collision detection: fast bodies stop at thin walls, and the
// sweeps keep to the same filtering as every other contact.
#include "physics_fixture.h"

#include <algorithm>
#include <cmath>

namespace test {
namespace {

using ContinuousTest = PhysicsTest;

// The top throw at the finish: the charged cap of 16 m/s (throwSpeedMax in
// the player's tip) times the progress factor's peak of 2.
constexpr float kTopThrowSpeed = 32.0f;
constexpr float kWallThickness = 0.05f;

enum class Mover { Bullet, Limb };
enum class Wall { Plain, OnIgnoredLayer, IgnoredPair, Trigger, CompoundWithIgnoredNearPart };

struct ShotCase {
  const char* what;
  Mover mover;
  float speed;
  float ccdRadius;  // Rigidbody::kCcdAutomatic, 0 (off) or a radius
  Wall wall;
  float stopsBefore;  // the body ends short of this z; +inf: it goes on past every wall
};

TEST_F(ContinuousTest, FastBodiesStopAtThinWallsTheyMayMeet) {
  const float inf = PhysicsWorld::kInfinity;
  const ShotCase cases[] = {
      {"a bullet at 60 m/s", Mover::Bullet, 60.0f, Rigidbody::kCcdAutomatic, Wall::Plain, 3.0f},
      {"a thrown limb at the top throw speed", Mover::Limb, kTopThrowSpeed, Rigidbody::kCcdAutomatic, Wall::Plain, 3.0f},
      {"a limb with a radius of its own", Mover::Limb, kTopThrowSpeed, 0.02f, Wall::Plain, 3.0f},
      {"a bullet without continuous detection", Mover::Bullet, 60.0f, 0.0f, Wall::Plain, inf},
      {"a limb without continuous detection", Mover::Limb, kTopThrowSpeed, 0.0f, Wall::Plain, inf},
      {"a wall on a layer the bullet ignores", Mover::Bullet, 60.0f, Rigidbody::kCcdAutomatic, Wall::OnIgnoredLayer, inf},
      {"a wall the bullet ignores pair-wise", Mover::Bullet, 60.0f, Rigidbody::kCcdAutomatic, Wall::IgnoredPair, inf},
      {"a trigger wall", Mover::Bullet, 60.0f, Rigidbody::kCcdAutomatic, Wall::Trigger, inf},
      {"a compound whose near part is ignored", Mover::Limb, kTopThrowSpeed, Rigidbody::kCcdAutomatic,
       Wall::CompoundWithIgnoredNearPart, 5.0f},
  };
  const int weapon = Layers::NameToLayer("Weapon");
  const int obstacle = Layers::NameToLayer("Obstacle");
  for (const ShotCase& c : cases) {
    driver.ResetWorld();
    SCOPED_TRACE(c.what);
    physics().IgnoreLayerCollision(obstacle, weapon);

    GameObject* shot = Object("shot", {0, 0, 0});
    shot->SetLayer(obstacle);
    Collider* shotCollider = nullptr;
    if (c.mover == Mover::Bullet) {
      auto* ball = shot->AddComponent<SphereCollider>();
      ball->SetRadius(0.005f);  // 1 cm across
      shotCollider = ball;
    } else {
      // A forearm of the enemy rig: its capsule hangs below the joint.
      auto* capsule = shot->AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.05f);
      capsule->SetHeight(0.34f);
      capsule->SetCenter({0, -0.17f, 0});
      shotCollider = capsule;
    }
    Rigidbody* rb = shot->AddComponent<Rigidbody>();
    rb->SetMass(c.mover == Mover::Bullet ? 0.01f : 1.5f);
    rb->SetCcdRadius(c.ccdRadius);
    Float(rb);

    GameObject* wall = nullptr;
    if (c.wall == Wall::CompoundWithIgnoredNearPart) {
      // A heavy frame of two slabs; only the far one is on a layer the limb meets.
      wall = Object("frame", {0, 0, 4});
      auto* frame = wall->AddComponent<Rigidbody>();
      frame->SetIsKinematic(true);
      GameObject* nearPart = Object("near", {0, 0, 3}, &wall->transform());
      nearPart->AddComponent<BoxCollider>()->SetSize({2, 2, kWallThickness});
      nearPart->SetLayer(weapon);
      GameObject* farPart = Object("far", {0, 0, 5}, &wall->transform());
      farPart->AddComponent<BoxCollider>()->SetSize({2, 2, kWallThickness});
    } else {
      wall = StaticBox("wall", {0, 0, 3}, {2, 2, kWallThickness});
      if (c.wall == Wall::OnIgnoredLayer) wall->SetLayer(weapon);
      if (c.wall == Wall::Trigger) wall->GetComponent<BoxCollider>()->SetIsTrigger(true);
      if (c.wall == Wall::IgnoredPair) physics().IgnoreCollision(*shotCollider, *wall->GetComponent<Collider>());
    }

    Steps(1);
    rb->SetVelocity({0, 0, c.speed});
    float furthest = -inf;
    for (int i = 0; i < 25; ++i) {
      Steps(1);
      furthest = std::max(furthest, rb->worldCenterOfMass().z);
    }
    if (std::isinf(c.stopsBefore)) {
      EXPECT_GT(furthest, 6.0f);
    } else {
      EXPECT_LT(furthest, c.stopsBefore);
      EXPECT_GT(furthest, c.stopsBefore - 1.0f);  // it did fly up to the wall
    }
  }
}

TEST_F(ContinuousTest, TheAutomaticRadiusIsTheThinnestPartsHalfThickness) {
  Rigidbody* crate = BodyBox("crate", {0, 5, 0}, {0.4f, 1.0f, 2.0f});
  Rigidbody* ball = BodySphere("ball", {3, 5, 0}, 0.25f);
  GameObject* arm = Object("arm", {3, 5, 1}, &ball->transform());
  arm->AddComponent<CapsuleCollider>()->SetRadius(0.1f);
  Steps(1);
  EXPECT_NEAR(crate->EffectiveCcdRadius(), 0.2f, 1e-5f);
  EXPECT_NEAR(ball->EffectiveCcdRadius(), 0.1f, 1e-5f);
  crate->transform().SetLocalScale(Vec3(0.5f));
  crate->SetCcdRadius(-3.0f);  // any negative value is automatic
  Steps(1);
  EXPECT_EQ(crate->ccdRadius(), Rigidbody::kCcdAutomatic);
  EXPECT_NEAR(crate->EffectiveCcdRadius(), 0.1f, 1e-5f);
  crate->SetCcdRadius(0.0f);
  EXPECT_EQ(crate->EffectiveCcdRadius(), 0.0f);
}

}  // namespace
}  // namespace test
