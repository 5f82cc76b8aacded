// RagdollController: a figure that is not an enemy follows its animated
// bodies, falls limp and returns to its strength, per frame.
#include "engine/physics/rigidbody.h"
#include "game/enemies/ragdoll_controller.h"
#include "tests/enemies/enemy_scene.h"

namespace enemy_test {
namespace {

// An animated bone at x = 0 and a limb at x = 2 under separate roots, with the follower on their
// common parent. Bone and Limb differ in name, so the pairing cannot rest on names.
struct Figure {
  EnemyScene scene;
  game::RagdollController* follower = nullptr;
  engine::Rigidbody* goal = nullptr;
  engine::Rigidbody* body = nullptr;
  Figure() {
    engine::World& w = scene.world();
    // This scope lasts to the end of the constructor, so the follower wakes only after its targets
    // and settings are filled in.
    engine::World::Construction build(w);
    engine::GameObject* root = w.CreateObject("Figure");
    engine::GameObject* animated = w.CreateObject("Animated", &root->transform());
    engine::GameObject* ragdoll = w.CreateObject("Ragdoll", &root->transform());
    engine::GameObject* g = w.CreateObject("Bone", &animated->transform());
    g->transform().SetPosition(Vec3(0, 3, 0));
    goal = g->AddComponent<engine::Rigidbody>();
    goal->SetIsKinematic(true);
    engine::GameObject* b = w.CreateObject("Limb", &ragdoll->transform());
    b->transform().SetPosition(Vec3(2, 3, 0));
    body = b->AddComponent<engine::Rigidbody>();
    b->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    follower = root->AddComponent<game::RagdollController>();
    follower->animationTarget = animated;
    follower->ragdollTarget = ragdoll;
    // TranslationPower is the authored strength; translationPower is the live one, which drops to
    // 0 in a fall and climbs back.
    follower->TranslationPower = 0.5f;
    follower->gravity = false;
    follower->drag = 3.0f;
    follower->translationReturnDelay = 0.2f;
    follower->translationReturnTime = 0.2f;
  }
};

TEST(RagdollFollower, FollowsItsAnimatedBodyByTheStrength) {
  Figure f;
  f.scene.Step();
  EXPECT_EQ(f.follower->translationPower, 0.5f);
  EXPECT_EQ(f.body->drag(), 3.0f);
  EXPECT_FALSE(f.body->useGravity());
  f.scene.Step();
  // Half the remaining way each step.
  const float x1 = f.body->position().x;
  EXPECT_LT(x1, 2.0f);
  f.scene.Step();
  // Compares two successive steps instead of fixed positions; the tolerance leaves room for what
  // physics adds to the halving.
  EXPECT_NEAR(f.body->position().x, x1 * 0.5f, 0.05f);
  f.scene.Step(20);
  EXPECT_LT(glm::length(f.body->position() - f.goal->position()), 0.01f);
}

TEST(RagdollFollower, AFallGoesLimpThenReturnsAndAFurtherFallProlongsIt) {
  Figure f;
  f.scene.Step(2);
  f.follower->SetActiveFall();
  EXPECT_EQ(f.follower->translationPower, 0.0f);
  EXPECT_TRUE(f.follower->powerLogic);
  f.scene.StepSeconds(0.1f);
  f.follower->SetActiveFall();  // still limp: the wait starts over
  EXPECT_FLOAT_EQ(f.follower->delay, 0.2f);
  // Now 0.25 s after the first fall but only 0.15 s after the second, so a strength of 0 proves
  // the 0.2 s wait was restarted.
  f.scene.StepSeconds(0.15f);
  EXPECT_EQ(f.follower->translationPower, 0.0f);
  // Covers the 0.05 s of waiting left plus the 0.2 s return.
  f.scene.StepSeconds(0.5f);
  EXPECT_EQ(f.follower->translationPower, 0.5f) << "back at its own strength, exactly";
  EXPECT_FALSE(f.follower->powerLogic);
}

}  // namespace
}  // namespace enemy_test
