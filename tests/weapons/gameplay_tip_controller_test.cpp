// The carrying tip: picks up one living enemy, hurts it while held, and lets
// it go on a sharp stop, for another enemy, or into the ground as it dies.
#include "game/weapons/gameplay_tip_controller.h"
#include "weapons_scene.h"

namespace weapons_test {
namespace {

using game::GameplayTipController;

struct CarryingTip {
  explicit CarryingTip(WeaponsScene& s) {
    engine::World::Construction construction(s.world());
    object = s.world().CreateObject("StickyTip");
    object->transform().SetPosition(Vec3(0, 2, 0));
    object->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.4f);
    trigger->SetIsTrigger(true);
    tip = object->AddComponent<GameplayTipController>();
    tip->velocityChangeToThrow = 0.3f;
  }
  engine::Collider& LimbOf(EnemyController* enemy) {
    return *WeaponsScene::Hips(enemy)->GetComponent<engine::Collider>();
  }
  engine::GameObject* object = nullptr;
  GameplayTipController* tip = nullptr;
};

TEST(CarryingTip, HoldsTheFirstLivingEnemyAtTheTipAndHurtsItEveryStep) {
  WeaponsScene s;
  CarryingTip t(s);
  EnemyController* enemy = s.MakeEnemy(Vec3(1.5f, 2, 0));
  enemy->deathTime = 5.0f;
  s.Step();
  t.tip->OnTriggerEnter(t.LimbOf(enemy));
  EXPECT_EQ(t.tip->heldEnemy(), enemy);
  EXPECT_EQ(enemy->cameraStatus, EnemyController::CameraStatus::Override);
  t.tip->OnTriggerEnter(t.LimbOf(enemy));  // the same enemy again changes nothing
  EXPECT_EQ(t.tip->heldEnemy(), enemy);
  // Carried along as the tip moves.
  for (int i = 0; i < 10; ++i) {
    t.object->transform().SetPosition(Vec3(0, 2, 0.05f * static_cast<float>(i + 1)));
    s.Step();
  }
  // Held where it first touched: the tip's point nearest the limb.
  EXPECT_NEAR(WeaponsScene::Hips(enemy)->position().z, 0.5f, 0.1f);
  EXPECT_NEAR(WeaponsScene::Hips(enemy)->position().x, 0.4f, 0.1f);
  EXPECT_LT(enemy->deathTime, 5.0f - 0.1f) << "hurt while held";
}

TEST(CarryingTip, ASecondEnemyTakesThePlaceOfTheFirstAndTheDeadAreNeverPicked) {
  WeaponsScene s;
  CarryingTip t(s);
  EnemyController* first = s.MakeEnemy(Vec3(1.5f, 2, 0));
  EnemyController* second = s.MakeEnemy(Vec3(-1.5f, 2, 0));
  EnemyController* dead = s.MakeEnemy(Vec3(0, 3.5f, 0));
  s.Step();
  dead->Kill(false);
  t.tip->OnTriggerEnter(t.LimbOf(dead));
  EXPECT_EQ(t.tip->heldEnemy(), nullptr);
  t.tip->OnTriggerEnter(t.LimbOf(first));
  t.tip->OnTriggerEnter(t.LimbOf(second));
  EXPECT_EQ(t.tip->heldEnemy(), second);
  EXPECT_EQ(first->cameraStatus, EnemyController::CameraStatus::Target);
  EXPECT_FALSE(first->isDead);
}

TEST(CarryingTip, DrivenIntoTheGroundTheHeldEnemyDiesAndTouchingItEmptyHandedDoesNothing) {
  WeaponsScene s;
  CarryingTip t(s);
  EnemyController* enemy = s.MakeEnemy(Vec3(1.5f, 2, 0));
  engine::GameObject* ground = nullptr;
  {
    engine::World::Construction construction(s.world());
    ground = s.world().CreateObject("Ground");
    ground->SetTag("Ground");
    ground->AddComponent<engine::BoxCollider>();
  }
  s.Step();
  t.tip->OnTriggerEnter(*ground->GetComponent<engine::Collider>());
  EXPECT_FALSE(enemy->isDead);
  t.tip->OnTriggerEnter(t.LimbOf(enemy));
  t.tip->OnTriggerEnter(*ground->GetComponent<engine::Collider>());
  EXPECT_TRUE(enemy->isDead);
  EXPECT_EQ(t.tip->heldEnemy(), nullptr);
}

// A swing that slows by more than the threshold between two steps lets go:
// 0.5 then 0.1 units per step is a drop of 0.4.
TEST(CarryingTip, ASharpStopLetsTheEnemyFlyOff) {
  struct Case {
    float threshold;
    bool released;
  };
  for (const Case& c : {Case{0.3f, true}, Case{0.4f, false}}) {
    SCOPED_TRACE(c.threshold);
    WeaponsScene s;
    CarryingTip t(s);
    t.tip->velocityChangeToThrow = c.threshold;
    EnemyController* enemy = s.MakeEnemy(Vec3(1.5f, 2, 0));
    s.Step();
    t.tip->OnTriggerEnter(t.LimbOf(enemy));
    t.object->transform().SetPosition(Vec3(0, 2, 0.5f));
    s.Step();
    t.object->transform().SetPosition(Vec3(0, 2, 0.6f));
    s.Step();
    EXPECT_EQ(t.tip->heldEnemy() == nullptr, c.released);
  }
}

}  // namespace
}  // namespace weapons_test
