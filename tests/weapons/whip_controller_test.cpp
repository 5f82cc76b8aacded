// The whip: the smoothed line through its pivots, the hold that draws it
// straight to the enemy, and the tap, hold, swipe and return of a lash.
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "game/weapons/whip_controller.h"
#include "weapons_scene.h"

namespace weapons_test {
namespace {

using game::WhipController;
using State = WhipController::State;

float DistanceToLine(const Vec3& p, const Vec3& a, const Vec3& b) {
  return glm::length(glm::cross(p - a, glm::normalize(b - a)));
}

TEST(WhipLine, SmoothingAddsPointsRoundInnerPointsOnly) {
  WhipController whip;
  whip.minCurveDistance = 0.1f;
  whip.steep = 0.5f;
  // Straight: five points, every one on the line.
  const std::vector<Vec3> straight = {Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 2)};
  const std::vector<Vec3> out = whip.Curvilize(straight);
  ASSERT_EQ(out.size(), 5u);
  for (const Vec3& p : out) EXPECT_NEAR(DistanceToLine(p, straight[0], straight[2]), 0.0f, 1e-5f);
  EXPECT_EQ(out.front(), straight.front());
  EXPECT_EQ(out.back(), straight.back());
  // Bent with equal segments: a third and two thirds along the chord (0.67
  // and 0.33 of each half), lifted by half the middle point's distance off it.
  const std::vector<Vec3> bent = {Vec3(0, 0, 0), Vec3(0, 1, 1), Vec3(0, 0, 2)};
  const std::vector<Vec3> curved = whip.Curvilize(bent);
  ASSERT_EQ(curved.size(), 5u);
  EXPECT_NEAR(curved[1].z, 0.67f, 1e-4f);
  EXPECT_NEAR(curved[1].y, 0.5f, 1e-4f);
  EXPECT_NEAR(curved[3].z, 1.33f, 1e-4f);
  EXPECT_NEAR(curved[3].y, 0.5f, 1e-4f);
  // Neighbours closer than the shortest curved segment, or both flags off: as given.
  whip.minCurveDistance = 5.0f;
  EXPECT_EQ(whip.Curvilize(bent), bent);
  whip.minCurveDistance = 0.1f;
  whip.addBefore = whip.addAfter = false;
  EXPECT_EQ(whip.Curvilize(bent), bent);
}

TEST(WhipLine, WhileHoldingAllButTheLastPivotHeadForTheHandle) {
  const Vec3 start(0, 1, 0), end(0, 1, 4);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(WhipController::HoldGoal(i, 10, start, end), start) << i;
  EXPECT_EQ(WhipController::HoldGoal(9, 10, start, end), end);
}

// A whip at the camera with an enemy four units ahead of it.
struct Lash {
  explicit Lash(WeaponsScene& s, int pivotCount = 4) {
    engine::World::Construction construction(s.world());
    player = s.world().CreateObject("Player")->AddComponent<game::PlayerController>();
    engine::GameObject* cameraObject = s.world().CreateObject("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(Vec3(0, 2, 0));
    camera = cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* whipObject = s.world().CreateObject("Whip");
    whipObject->transform().SetPosition(Vec3(0.3f, 1.5f, 0.5f));
    whip = whipObject->AddComponent<WhipController>();
    line = whipObject->AddComponent<engine::LineRenderer>();
    engine::GameObject* chain = s.world().CreateObject("Pivots", &whipObject->transform());
    for (int i = 0; i < pivotCount; ++i)
      s.world().CreateObject("Pivot", &chain->transform())->transform().SetLocalPosition(Vec3(0, -0.1f * static_cast<float>(i), 0));
    whip->pivots = &chain->transform();
    whip->startPivot = chain->transform().childCount() > 0 ? chain->transform().GetChild(0) : &chain->transform();
    whip->lineRenderer = line;
    whip->iterations = 0;
    whip->holdLerp = 1.0f;
    whip->whipWaitTime = 0.1f;
    whip->returnDelay = 0.1f;
    whip->throwVelocity = 10.0f;
    whip->allBodiesPercent = 0.3f;
    whip->throwScreenPercent = 0.2f;
    enemy = s.MakeEnemy(Vec3(0, 2, 4));
  }
  engine::Vec2 EnemyOnScreen() const { return engine::Vec2(camera->WorldToScreenPoint(WeaponsScene::Hips(enemy)->position())); }
  game::PlayerController* player = nullptr;
  engine::Camera* camera = nullptr;
  WhipController* whip = nullptr;
  engine::LineRenderer* line = nullptr;
  EnemyController* enemy = nullptr;
};

void Tap(WeaponsScene& s, engine::Vec2 at) {
  s.world().input().QueuePointerDown(at);
  s.Step();
  s.world().input().QueuePointerUp(at);
  s.Step();
}

void Swipe(WeaponsScene& s, engine::Vec2 from, engine::Vec2 to) {
  s.world().input().QueuePointerDown(from);
  s.Step();
  s.world().input().QueuePointerMove(to);
  s.Step();
  s.world().input().QueuePointerUp(to);
  s.Step();
}

TEST(WhipLash, ATapHoldsTheEnemyAndALongEnoughSwipeFlingsItAndThenItDies) {
  WeaponsScene s;
  Lash l(s);
  s.Steps(2);
  EXPECT_FALSE(l.player->canRotateWeapon) << "the pointer lashes; it does not steer";
  // A tap on nothing leaves the whip idle.
  Tap(s, engine::Vec2(5, 5));
  EXPECT_EQ(l.whip->state(), State::Idle);
  Tap(s, l.EnemyOnScreen());
  EXPECT_EQ(l.whip->state(), State::Whipping);
  EXPECT_EQ(l.whip->targetEnemy(), l.enemy);
  s.Wait(0.15f);
  EXPECT_EQ(l.whip->state(), State::Holding);
  // Drawn as a straight line from the handle to the enemy.
  const std::vector<Vec3>& drawn = l.line->positions();
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_NEAR(glm::length(drawn.back() - WeaponsScene::Hips(l.enemy)->position()), 0.0f, 0.05f);
  EXPECT_NEAR(glm::length(drawn[1] - drawn[0]), 0.0f, 1e-4f);

  const float width = static_cast<float>(s.world().screen().width);
  const engine::Vec2 from(width * 0.3f, 300.0f);
  // Just short of the share of the screen: nothing.
  Swipe(s, from, from + engine::Vec2(width * 0.19f, 0));
  EXPECT_EQ(l.whip->state(), State::Holding);
  // Exactly the share: flung to the right at the base speed times 1.2.
  Swipe(s, from, from + engine::Vec2(width * 0.2f, 0));
  EXPECT_EQ(l.whip->state(), State::Returning);
  s.Steps(2);
  const Vec3 v = WeaponsScene::Hips(l.enemy)->velocity();
  EXPECT_NEAR(v.x, 12.0f, 0.3f);
  EXPECT_NEAR(v.z, 0.0f, 0.05f);
  EXPECT_FALSE(l.enemy->isDead);
  s.Wait(0.15f);
  EXPECT_TRUE(l.enemy->isDead);
  EXPECT_EQ(l.whip->state(), State::Idle);
  EXPECT_EQ(l.whip->targetEnemy(), nullptr);
  // Put away: the pole steers again.
  l.whip->gameObject().SetActive(false);
  EXPECT_TRUE(l.player->canRotateWeapon);
}

TEST(WhipLash, PressingWhileTheWhipIsOutDoesNothing) {
  WeaponsScene s;
  Lash l(s);
  l.whip->whipWaitTime = 1.0f;
  s.Steps(2);
  Tap(s, l.EnemyOnScreen());
  ASSERT_EQ(l.whip->state(), State::Whipping);
  EnemyController* other = s.MakeEnemy(Vec3(1, 2, 4));
  s.Step();
  Tap(s, engine::Vec2(l.camera->WorldToScreenPoint(WeaponsScene::Hips(other)->position())));
  EXPECT_EQ(l.whip->targetEnemy(), l.enemy);
}

TEST(WhipLash, AWhipWithoutPivotsSaysSoAndStillLashesWithoutDrawing) {
  WeaponsScene s;
  engine::log::Capture log;
  Lash l(s, 0);
  s.Steps(2);
  EXPECT_TRUE(log.Contains("no pivots")) << ::testing::PrintToString(log.Lines());
  Tap(s, l.EnemyOnScreen());
  s.Wait(0.2f);
  EXPECT_EQ(l.whip->state(), State::Holding);
  EXPECT_TRUE(l.line->positions().empty());
}

}  // namespace
}  // namespace weapons_test
