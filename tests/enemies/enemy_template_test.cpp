// The authored enemy templates: their limb tables and joints, and how the
// figures behave in physics once woken.
#include "engine/physics/character_joint.h"
#include "tests/enemies/enemy_scene.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace enemy_test {
namespace {

const char* const kEnemies[] = {"Enemy", "EnemyRunner", "EnemyThrower", "EnemyRobot"};

class EnemyTemplate : public ::testing::TestWithParam<const char*> {};

TEST_P(EnemyTemplate, LimbsFollowLimbIndexAndBelongToTheEnemy) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn(GetParam(), Vec3(0, 0, 0));
  ASSERT_NE(e, nullptr);
  const char* names[] = {"Hips", "LeftUpLeg", "LeftLeg", "RightUpLeg", "RightLeg", "Spine",
                         "LeftArm", "LeftForeArm", "Head", "RightArm", "RightForeArm"};
  ASSERT_EQ(e->limbs.size(), 11u);
  for (size_t i = 0; i < 11; ++i) {
    const auto& limb = e->limbs[i];
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(limb.name, names[i]);
    ASSERT_TRUE(limb.ragdoll);
    ASSERT_TRUE(limb.animation);
    EXPECT_EQ(limb.ragdoll->gameObject().name(), names[i]);
    EXPECT_EQ(limb.animation->gameObject().name(), names[i]);
    EXPECT_TRUE(limb.ragdollCollider) << "found when the enemy is created";
    auto* contact = limb.ragdoll->GetComponent<game::RagdollCollision>();
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->enemyController.get(), e);
    auto* joint = limb.ragdoll->GetComponent<engine::CharacterJoint>();
    if (i == 0) {
      EXPECT_EQ(joint, nullptr) << "the hips are the ragdoll's root";
    } else {
      ASSERT_NE(joint, nullptr);
      // Each limb hangs off the nearest limb body above it.
      engine::Transform* up = limb.ragdoll->transform().parent();
      while (up && !up->GetComponent<engine::Rigidbody>()) up = up->parent();
      ASSERT_NE(up, nullptr);
      EXPECT_EQ(joint->connectedBody(), up->GetComponent<engine::Rigidbody>());
    }
  }
  EXPECT_EQ(e->animationTarget->name(), "Hips");
  EXPECT_EQ(e->ragdollTarget.get(), &e->limbs[0].ragdoll->gameObject());
  EXPECT_TRUE(e->triggerCollider && e->triggerCollider->isTrigger());
  EXPECT_TRUE(e->deathCollider && !e->deathCollider->isTrigger());
  // Dormant: the ragdoll waits switched off, the animated body frozen.
  EXPECT_FALSE(e->ragdollTarget->activeSelf());
  scene.Step();
  EXPECT_EQ(e->animationBody->constraints(), engine::RigidbodyConstraints::FreezeAll);
  EXPECT_EQ(e->cameraStatus, CameraStatus::Target);
}

// Woken and standing still, the figure holds its pose without jitter; let
// go limp, it collapses onto the floor and comes to rest in one piece.
TEST_P(EnemyTemplate, StandsStillAndFallsInOnePiece) {
  EnemyScene scene;
  EnemyController* e = scene.Spawn(GetParam(), Vec3(0, 0, 0), [](EnemyController& c) { c.canMove = false; });
  ASSERT_NE(e, nullptr);
  // The thrower's box reaches the player: it must not kill the thrower with it.
  scene.player->immune = true;
  scene.Step();
  e->Activate(scene.playerBody);
  scene.StepSeconds(2.5f);  // past the thrower's throw swing
  for (int i = 0; i < 50; ++i) {
    scene.Step();
    // The idle pose sways the arms a little; nothing shakes or sags.
    ASSERT_LT(MaxLimbSpeed(*e), 2.0f) << "step " << i;
    for (const auto& limb : e->limbs)
      ASSERT_LT(glm::length(limb.ragdoll->position() - limb.animation->position()), 0.05f) << limb.name << " step " << i;
  }
  EXPECT_GT(e->limbs[8].ragdoll->position().y, 1.4f) << "standing upright";

  e->translationPower = 0.0f;
  e->canRecover = false;
  e->SetActiveFall(true);
  scene.StepSeconds(3.0f);
  // At rest on the floor over its fourth second: a knee lying against its
  // limit may twitch now and then, but the figure as a whole stays still.
  float fastest = 0.0f, speeds = 0.0f;
  int samples = 0;
  for (int i = 0; i < 50; ++i) {
    scene.Step();
    fastest = std::max(fastest, MaxLimbSpeed(*e));
    for (const auto& limb : e->limbs) {
      speeds += glm::length(limb.ragdoll->velocity());
      ++samples;
    }
  }
  EXPECT_LT(speeds / static_cast<float>(samples), 0.05f) << "at rest on the floor";
  EXPECT_LT(fastest, 0.5f) << "no limb shakes";
  EXPECT_LT(e->limbs[8].ragdoll->position().y, 0.6f) << "fallen";
  for (size_t i = 1; i < e->limbs.size(); ++i) {
    // Joined limbs stay joined: each joint pivot sits on its parent body.
    auto* joint = e->limbs[i].ragdoll->GetComponent<engine::CharacterJoint>();
    engine::Rigidbody* parent = joint->connectedBody();
    const Vec3 pivot = e->limbs[i].ragdoll->position();
    const Vec3 expected = parent->transform().TransformPoint(joint->connectedAnchor());
    EXPECT_LT(glm::length(pivot - expected), 0.05f) << e->limbs[i].name;
  }
  for (const auto& limb : e->limbs) EXPECT_GT(limb.ragdoll->position().y, -0.05f) << limb.name << " below the floor";
}

INSTANTIATE_TEST_SUITE_P(Authored, EnemyTemplate, ::testing::ValuesIn(kEnemies));

// The runner and the held enemy are stored as placed copies of the basic one:
// the basic template is loaded once for all three, and each copy still gets
// its own values.
TEST(EnemyVariants, TheRunnerAndTheHeldArePlacedCopiesOfTheBasicEnemyWithTheirOwnValues) {
  EnemyScene scene;
  auto basicTemplate = engine::Resources::Load<engine::Template>("Assets/Prefabs/Enemies/Enemy");
  ASSERT_TRUE(basicTemplate);
  for (const char* name : {"EnemyRunner", "EnemyHeld"}) {
    SCOPED_TRACE(name);
    auto variant = engine::Resources::Load<engine::Template>(std::string("Assets/Prefabs/Enemies/") + name);
    ASSERT_TRUE(variant);
    ASSERT_EQ(variant->placements().size(), 1u);
    EXPECT_EQ(variant->placements().front().source, basicTemplate);
  }

  EnemyController* basic = scene.Spawn("Enemy", Vec3(0, 0, 0));
  EnemyController* runner = scene.Spawn("EnemyRunner", Vec3(3, 0, 0));
  EnemyController* held = scene.Spawn("EnemyHeld", Vec3(-3, 0, 0));
  ASSERT_TRUE(basic && runner && held);
  EXPECT_EQ(runner->gameObject().name(), "EnemyRunner");
  EXPECT_GT(runner->moveSpeed, basic->moveSpeed);
  EXPECT_LT(runner->deathTime, basic->deathTime);
  EXPECT_GT(held->moveSpeed, basic->moveSpeed);
  ASSERT_TRUE(held->triggerCollider && basic->triggerCollider);
  EXPECT_LT(held->triggerCollider->radius(), basic->triggerCollider->radius()) << "caught close, not from afar";
  // Limbs, joints and colliders come from the basic template untouched.
  EXPECT_EQ(runner->limbs.size(), basic->limbs.size());
  EXPECT_EQ(held->limbs.size(), basic->limbs.size());
}

}  // namespace
}  // namespace enemy_test
