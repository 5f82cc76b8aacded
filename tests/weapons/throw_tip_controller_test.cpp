// The pinning finish tip: bodies pinned at the front and slid down the pole
// to a fixed spacing, thrown, and the level completed once they rest.
#include "game/weapons/throw_tip_controller.h"
#include "weapons_scene.h"

namespace weapons_test {
namespace {

using game::ThrowTipController;

// The pinning tip with `top` 2 units in front of `bottom`, on a still body.
struct PinningTip {
  explicit PinningTip(WeaponsScene& s) {
    engine::World::Construction construction(s.world());
    engine::GameObject* object = s.world().CreateObject("ThrowTip");
    object->transform().SetPosition(Vec3(0, 5, 0));
    object->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    tip = object->AddComponent<ThrowTipController>();
    top = &s.world().CreateObject("Top", &object->transform())->transform();
    top->SetLocalPosition(Vec3(0, 0, 2));
    bottom = &s.world().CreateObject("Bottom", &object->transform())->transform();
    tip->top = top;
    tip->bottom = bottom;
    tip->moveDistance = 0.5f;
    tip->throwDirection = Vec3(0, 0, 2);
    tip->throwSpeedMultiplier = 4.0f;
    tip->throwSpeedMax = 100.0f;
  }
  ThrowTipController* tip = nullptr;
  engine::Transform* top = nullptr;
  engine::Transform* bottom = nullptr;
};

TEST(ThrowTip, PinnedBodiesSlideDownThePoleOneSpacingShortOfEachOther) {
  WeaponsScene s;
  PinningTip t(s);
  std::vector<EnemyController*> enemies;
  for (int i = 0; i < 3; ++i) enemies.push_back(s.MakeEnemy(t.top->position()));
  s.Step();
  for (EnemyController* e : enemies) {
    t.tip->AddRagdoll(WeaponsScene::Hips(e));
    s.Steps(3);
  }
  EXPECT_EQ(t.tip->pins().size(), 3u);
  s.Wait(1.2f);
  // 2, 1.5 and 1 units from the top, to within one step of the slide.
  const float expected[] = {2.0f, 1.5f, 1.0f};
  const float step = kStep * ThrowTipController::kSlideSpeed;
  for (size_t i = 0; i < enemies.size(); ++i) {
    SCOPED_TRACE(i);
    const float slid = t.top->position().z - WeaponsScene::Hips(enemies[i])->position().z;
    EXPECT_GE(slid, expected[i] - 0.02f);
    EXPECT_LE(slid, expected[i] + step + 0.02f);
  }
}

TEST(ThrowTip, ABodyPinnedWithNothingLeftToSlideStaysAtTheTop) {
  WeaponsScene s;
  PinningTip t(s);
  t.tip->moveDistance = 3.0f;  // the second body's share is below zero
  EnemyController* first = s.MakeEnemy(t.top->position());
  EnemyController* second = s.MakeEnemy(t.top->position());
  s.Step();
  t.tip->AddRagdoll(WeaponsScene::Hips(first));
  t.tip->AddRagdoll(WeaponsScene::Hips(second));
  s.Wait(1.0f);
  EXPECT_NEAR(WeaponsScene::Hips(second)->position().z, t.top->position().z, 0.02f);
  EXPECT_LT(WeaponsScene::Hips(first)->position().z, t.top->position().z - 1.9f);
}

TEST(ThrowTip, TheThrowFlingsEachFasterByItsPlaceAndTheLevelCompletesOnceTheyRest) {
  WeaponsScene s;
  PinningTip t(s);
  EnemyController* first = s.MakeEnemy(t.top->position(), 4.0f);
  EnemyController* second = s.MakeEnemy(t.top->position(), 4.0f);
  s.Step();
  t.tip->AddRagdoll(WeaponsScene::Hips(first));
  t.tip->AddRagdoll(WeaponsScene::Hips(second));
  s.Wait(0.5f);
  game::PlayerController::chargeAmount = 0.25f;
  t.tip->Throw();
  EXPECT_TRUE(t.tip->pins().empty());
  s.Steps(2);
  // Base speed 4 per place, doubled by the charge (less a step of drag);
  // straight along the throw direction.
  const Vec3 v1 = WeaponsScene::Hips(first)->velocity();
  const Vec3 v2 = WeaponsScene::Hips(second)->velocity();
  EXPECT_NEAR(v1.z, 8.0f, 0.8f);
  EXPECT_NEAR(v2.z / v1.z, 2.0f, 0.01f);
  EXPECT_NEAR(v1.y, 0.0f, 0.01f);
  EXPECT_FALSE(s.Finished());
  s.Wait(4.0f);  // drag brings them to rest, then a second's wait
  EXPECT_TRUE(s.Finished());
  game::PlayerController::chargeAmount = 0.0f;
}

TEST(ThrowTip, AThrowWithNothingPinnedStillCompletesTheLevelASecondLater) {
  WeaponsScene s;
  PinningTip t(s);
  s.Step();
  t.tip->Throw();
  s.Wait(0.8f);
  EXPECT_FALSE(s.Finished());
  s.Wait(0.5f);
  EXPECT_TRUE(s.Finished());
}

TEST(ThrowTip, ABodyThatNeverSlowsDownStillLetsTheLevelComplete) {
  WeaponsScene s;
  PinningTip t(s);
  t.tip->landingTimeMax = 1.0f;
  EnemyController* runaway = s.MakeEnemy(t.top->position());  // no drag: it never slows
  s.Step();
  t.tip->AddRagdoll(WeaponsScene::Hips(runaway));
  s.Step();
  t.tip->Throw();
  s.Wait(2.5f);
  EXPECT_TRUE(s.Finished());
}

}  // namespace
}  // namespace weapons_test
