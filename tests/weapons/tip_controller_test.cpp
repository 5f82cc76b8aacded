// The lance tip: skewering, the slots along the pole, holding against drag,
// the throw speeds and the landing wait that completes the level.
#include "tests/support/vector_expectations.h"
#include "weapons_scene.h"

#include <vector>

namespace weapons_test {
namespace {

constexpr float kNear = 1e-3f;

using test_support::ExpectNear;

TEST(TipSkewer, TheSameEnemyTwiceIsListedOnceButThePikeSoundsTwice) {
  WeaponsScene s;
  s.Step();
  EnemyController* enemy = s.MakeEnemy(Vec3(0, 2, 5));
  s.tip->AddRagdoll(enemy);
  s.tip->AddRagdoll(enemy);
  ASSERT_EQ(s.tip->spikedEnemies.size(), 1u);
  EXPECT_EQ(s.tip->spikedEnemies.front().get(), enemy);
  EXPECT_EQ(s.source->oneShotCount(), 2);
  EXPECT_EQ(s.source->lastOneShot(), s.audio->pike.asset);
}

// Skewered bodies settle in evenly spaced slots from `top` (the newest)
// towards `bottom`, which is never used itself.
TEST(TipSkewer, SlotsRunFromTopTowardsBottomNewestAtTop) {
  struct Case {
    int count;
    std::vector<float> fractions;  // of the way from top to bottom, oldest first
  };
  for (const Case& c : {Case{1, {0.0f}}, Case{3, {2.0f / 3.0f, 1.0f / 3.0f, 0.0f}}}) {
    SCOPED_TRACE(c.count);
    WeaponsScene s;
    s.Step();
    std::vector<EnemyController*> enemies;
    for (int i = 0; i < c.count; ++i) {
      enemies.push_back(s.MakeEnemy(Vec3(4.0f + i, 0.5f, 8.0f)));
      s.tip->AddRagdoll(enemies.back());
    }
    s.Steps(4);
    const Vec3 a = s.top->position(), b = s.bottom->position();
    for (int i = 0; i < c.count; ++i)
      ExpectNear(WeaponsScene::Hips(enemies[static_cast<size_t>(i)])->position(),
                 a + (b - a) * c.fractions[static_cast<size_t>(i)], kNear);
  }
}

TEST(TipSkewer, BeforeTheThrowGateBodiesArePulledNoFasterThanMaxMoveSpeed) {
  WeaponsScene s;
  s.tip->maxMoveSpeed = 5.0f;
  s.Step();
  EnemyController* enemy = s.MakeEnemy(Vec3(0, 2, 25));  // 20 units from the top marker
  s.tip->AddRagdoll(enemy);
  s.Steps(3);
  engine::Rigidbody* hips = WeaponsScene::Hips(enemy);
  EXPECT_NEAR(glm::length(hips->velocity()), 5.0f, 1e-3f);
  EXPECT_LT(hips->velocity().z, 0.0f);  // towards the tip
}

// Once held for the throw, a body with drag reaches its slot within one step:
// the velocity is raised by exactly what the step's drag will take off.
TEST(TipSkewer, HoldingForTheThrowCompensatesTheBodysDrag) {
  struct Case {
    float counterDrag;
    bool reachesSlot;
  };
  for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.counterDrag);
    WeaponsScene s;
    s.tip->counterDrag = c.counterDrag;
    s.Step();
    EnemyController* enemy = s.MakeEnemy(Vec3(0, 2, 6), /*drag=*/5.0f);
    s.tip->StartThrow();
    s.tip->AddRagdoll(enemy);
    s.Steps(2);  // the routine sets the velocity after the first step; the second carries the body
    const float miss = glm::length(WeaponsScene::Hips(enemy)->position() - s.top->position());
    if (c.reachesSlot)
      EXPECT_LT(miss, 1e-3f);
    else
      EXPECT_GT(miss, 0.1f);
  }
}

TEST(TipThrow, SpeedsGrowWithStackPlaceAndChargeAreCappedThenScaledByProgress) {
  WeaponsScene s;
  struct Case {
    int savedLevel;
    int cap;
    float charge;
    std::vector<float> speeds;
  };
  const Case cases[] = {
      {50, 100, 0.5f, {45.0f, 90.0f, 135.0f, 150.0f}},  // the cap of 100 applies before the factor 1.5
      {100, 100, 0.5f, {60.0f, 120.0f, 180.0f, 200.0f}},
      {250, 100, 0.5f, {60.0f, 120.0f, 180.0f, 200.0f}},  // past the cap the factor stays 2
      {0, 100, 0.0f, {10.0f, 20.0f, 30.0f, 40.0f}},
      {7, 0, 1.0f, {50.0f, 100.0f, 100.0f, 100.0f}},     // no cap level: no progress factor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.savedLevel << " cap " << c.cap << " charge " << c.charge);
    s.tip->throwLevelCap = c.cap;
    for (size_t i = 0; i < c.speeds.size(); ++i)
      EXPECT_NEAR(s.tip->ThrowSpeed(static_cast<int>(i), c.charge, c.savedLevel), c.speeds[i], 1e-3f);
  }
}

TEST(TipThrow, EachEnemyLeavesAlongTheThrowDirectionAtItsSpeed) {
  WeaponsScene s;
  game::SaveLoad::SetInt("LevelSave", 50);
  game::PlayerController::chargeAmount = 0.5f;
  s.tip->throwDirection = Vec3(0, 0, 2);  // used normalised
  s.Step();
  std::vector<EnemyController*> enemies;
  for (int i = 0; i < 4; ++i) {
    enemies.push_back(s.MakeEnemy(Vec3(static_cast<float>(i), 2, 3)));
    s.tip->AddRagdoll(enemies.back());
  }
  s.tip->StartThrow();
  s.Steps(3);
  s.tip->Throw();
  EXPECT_TRUE(s.tip->spikedEnemies.empty());
  ASSERT_EQ(TipController::thrownBodies.size(), 4u);
  EXPECT_EQ(s.source->lastOneShot(), s.audio->_throw.asset);
  s.Step();
  const float expected[] = {45.0f, 90.0f, 135.0f, 150.0f};
  for (size_t i = 0; i < 4; ++i) ExpectNear(WeaponsScene::Hips(enemies[i])->velocity(), Vec3(0, 0, expected[i]), 1e-2f);
}

// The landing wait polls every 0.25 s of game time and drops bodies slower
// than 0.5 along z; half a second after the last, the level is complete.
TEST(TipLanding, TheLevelCompletesOnlyOnceTheThrownBodiesHaveSlowedAlongZ) {
  WeaponsScene s;
  s.Step();
  EnemyController* enemy = s.MakeEnemy(Vec3(0, 2, 3));
  s.tip->AddRagdoll(enemy);
  s.tip->StartThrow();
  s.Step();
  s.tip->Throw();
  s.Wait(3.0f);
  EXPECT_FALSE(s.Finished()) << "a body flying along z at 10 keeps the level going";
  EXPECT_EQ(TipController::thrownBodies.size(), 1u);
  EXPECT_TRUE(s.tip->throwStarted);

  // Sideways and vertical speed do not count; only z does.
  WeaponsScene::Hips(enemy)->SetVelocity(Vec3(8, -3, 0.4f));
  s.Wait(0.3f);
  EXPECT_TRUE(TipController::thrownBodies.empty());
  EXPECT_FALSE(s.Finished());
  s.Wait(0.5f);
  EXPECT_TRUE(s.Finished());
  EXPECT_FALSE(s.tip->throwStarted);
}

TEST(TipLanding, AThrowWithNothingSkeweredStillCompletesHalfASecondLater) {
  WeaponsScene s;
  s.Step();
  s.tip->Throw();
  EXPECT_EQ(s.source->lastOneShot(), s.audio->_throw.asset);
  s.Wait(0.44f);
  EXPECT_FALSE(s.Finished());
  s.Wait(0.1f);
  EXPECT_TRUE(s.Finished());
}

// A body that never slows along z (sliding off the track, falling with some
// forward speed) must not hold the level up for ever.
TEST(TipLanding, BodiesThatNeverSlowCountAsAtRestBelowTheTrackOrAfterTheTimeLimit) {
  struct Case {
    const char* what;
    Vec3 velocity;
    float finishedBy;  // seconds after the throw
    float notBefore;
  };
  const Case cases[] = {
      {"keeps sliding along z", Vec3(0, 0, 6), 3.0f + 0.25f + 0.5f + 0.1f, 2.9f},
      {"falls off the track with forward speed", Vec3(0, -20, 6), 1.5f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponsScene s;
    s.tip->landingTimeMax = 3.0f;
    s.tip->restHeight = -5.0f;
    s.Step();
    EnemyController* enemy = s.MakeEnemy(Vec3(0, 2, 3));
    s.tip->AddRagdoll(enemy);
    s.Step();
    s.tip->Throw();
    s.Step();
    // The body keeps its speed from here on, whatever the throw gave it.
    engine::Rigidbody* hips = WeaponsScene::Hips(enemy);
    float t = kStep;
    while (t < c.notBefore) {
      hips->SetVelocity(c.velocity);
      s.Step();
      t += kStep;
    }
    EXPECT_FALSE(s.Finished());
    while (t < c.finishedBy && !s.Finished()) {
      hips->SetVelocity(c.velocity);
      s.Step();
      t += kStep;
    }
    EXPECT_TRUE(s.Finished()) << "after " << t << " s";
  }
}

TEST(TipLanding, AThrownEnemyWhoseBodyIsGoneCountsAsAtRest) {
  WeaponsScene s;
  s.Step();
  EnemyController* enemy = s.MakeEnemy(Vec3(0, 2, 3));
  s.tip->AddRagdoll(enemy);
  s.Step();
  s.tip->Throw();
  s.world().Destroy(&enemy->gameObject());
  s.Wait(1.0f);
  EXPECT_TRUE(s.Finished());
}

TEST(TipReset, ResetDuringTheLandingWaitStopsItAndEmptiesTheLists) {
  WeaponsScene s;
  s.Step();
  EnemyController* enemy = s.MakeEnemy(Vec3(0, 2, 3));
  s.tip->AddRagdoll(enemy);
  s.tip->StartThrow();
  s.Step();
  s.tip->Throw();
  s.Step();
  WeaponsScene::Hips(enemy)->SetVelocity(Vec3(0));
  s.tip->AddRagdoll(s.MakeEnemy(Vec3(1, 2, 3)));  // skewered after the throw: never thrown
  s.tip->ResetTip();
  EXPECT_TRUE(s.tip->spikedEnemies.empty());
  EXPECT_TRUE(TipController::thrownBodies.empty());
  EXPECT_FALSE(s.tip->throwStarted);
  s.Wait(2.0f);
  EXPECT_FALSE(s.Finished());
}

}  // namespace
}  // namespace weapons_test
