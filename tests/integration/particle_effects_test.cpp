// The particle effects of the shipped content, on the real main scene and its
// first level: a coin taken by the pole throws its sparkles where the coin was,
// a key its burst, and the charge run trails dust and sparks behind the runner.
#include "engine/app/headless_driver.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "game/app/game_app.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/weapons/weapon_collision.h"
#include "services/scoped_services.h"
#include "services/services.h"
#include "shipped_session.h"

#include <gtest/gtest.h>

#include <sstream>

namespace integration_test {
namespace {

// Loads the shipped main scene afresh for each test, plays pickups and a charge on it, and checks
// where the particles appear, how many there are and when they are gone. SetUp leaves player_ and
// weapon_ pointing at objects in the driver's world, which the tests borrow and never delete.
// Touch hands a pickup's collider straight to the weapon's trigger handler, so nothing has to be
// steered into contact. The tests then read the particle systems, first at once and then after
// stepping the driver.
class ParticleEffectsTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = OpenShippedSession("pellomar-particles");
    std::ostringstream err;
    ASSERT_TRUE(game::GameApp::LoadMainScene(driver_.world(), err)) << err.str();
    driver_.Step();
    player_ = game::PlayerController::Main();
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use player_ and
    // weapon_ without checking them again.
    ASSERT_NE(player_, nullptr);
    ASSERT_TRUE(player_->mainWeapon);
    weapon_ = player_->mainWeapon->GetComponent<game::WeaponCollision>();
    ASSERT_NE(weapon_, nullptr);
  }
  void TearDown() override { CloseShippedSession(driver_, folder_); }
  // The pole's trigger meeting a pickup, as the physics step reports it.
  void Touch(engine::GameObject& pickup) {
    // Asks for the base collider type, so the shape of the pickup does not matter. A failed ASSERT
    // here ends only this helper, not the test that called it.
    auto* collider = pickup.GetComponent<engine::Collider>();
    ASSERT_NE(collider, nullptr) << pickup.name();
    weapon_->OnTriggerEnter(*collider);
  }
  static void ExpectAround(const engine::ParticleSystem& e, engine::Vec3 at, float reach) {
    // An empty system passes this loop without a check, so callers also test the particle count.
    for (const engine::Particle& p : e.particles())
      EXPECT_LT(glm::distance(e.WorldPosition(p), at), reach) << "a particle away from where the pickup was";
  }

  std::filesystem::path folder_;
  engine::HeadlessDriver driver_{1, 540, 960};
  game::PlayerController* player_ = nullptr;
  game::WeaponCollision* weapon_ = nullptr;
};

TEST_F(ParticleEffectsTest, ACoinTakenThrowsGoldSparklesWhereItWas) {
  const std::vector<engine::GameObject*> coins = driver_.world().FindGameObjectsWithTag("Coin");
  ASSERT_FALSE(coins.empty()) << "the first level has coins to sweep";
  engine::GameObject& coin = *coins.front();
  // Copied before the touch, so the check does not depend on what becomes of the coin once it is
  // taken.
  const engine::Vec3 at = coin.transform().position();
  engine::ParticleSystem* sparkle = weapon_->coinEffect.get();
  ASSERT_NE(sparkle, nullptr) << "the pole's coin effect is wired in the rig";
  EXPECT_EQ(sparkle->particleCount(), 0) << "nothing before a coin is taken";

  Touch(coin);
  EXPECT_EQ(game::GameplayManager::collectedCoin, 1);
  EXPECT_EQ(game::PlayCounter::ValueOf("particles.coin"), 1) << "counted for the play report";
  EXPECT_GT(sparkle->particleCount(), 10);
  // In world space the sparkles stay where they were thrown even if the object carrying the system
  // moves.
  EXPECT_EQ(sparkle->simulationSpace, engine::ParticleSpace::World);
  // No frame has run since the touch, so the particles must still be close to the coin; after 0.2
  // seconds of flight the reach below widens to 2.
  ExpectAround(*sparkle, at, 0.3f);
  const engine::Vec4 c = sparkle->particles().front().color;
  EXPECT_GT(c.r, 0.9f);
  // With red at 1.0, blue has to be below 0.7.
  EXPECT_GT(c.r, c.b + 0.3f) << "warm gold";

  driver_.StepSeconds(0.2f);
  EXPECT_GT(sparkle->particleCount(), 0);
  ExpectAround(*sparkle, at, 2.0f);
  // Together with the step above, this makes 1.2 seconds since the pickup.
  driver_.StepSeconds(1.0f);
  EXPECT_FALSE(sparkle->isAlive()) << "a one-shot: done within a second";
}

TEST_F(ParticleEffectsTest, EveryWeaponPlaysTheSameShippedPickupEffects) {
  // The whip sweeps nothing up: it has no pole.
  for (const engine::Ref<engine::GameObject>& w :
       {player_->mainWeapon, player_->pushWeapon, player_->forceWeapon, player_->stickyWeapon,
        player_->circularWeapon, player_->drillWeapon}) {
    ASSERT_TRUE(w);
    auto* collision = w->GetComponent<game::WeaponCollision>();
    ASSERT_NE(collision, nullptr) << w->name();
    // Compares addresses, not settings: the weapons must share one and the same particle system,
    // and an equal copy would fail.
    EXPECT_EQ(collision->coinEffect.get(), weapon_->coinEffect.get()) << w->name();
    EXPECT_EQ(collision->keyEffect.get(), weapon_->keyEffect.get()) << w->name();
  }
}

TEST_F(ParticleEffectsTest, AKeyTakenBurstsBrightly) {
  // A key like the levels' own: its collider's parent is the whole pickup.
  engine::GameObject* pickup = driver_.world().CreateObject("KeyPickup");
  pickup->transform().SetPosition({0.5f, 0.0f, 6.0f});
  engine::GameObject* key = driver_.world().CreateObject("Key", &pickup->transform());
  key->transform().SetLocalPosition({0, 1.4f, 0});
  key->SetTag("Key");
  key->AddComponent<engine::BoxCollider>();
  // The parent stands at (0.5, 0, 6) and the key 1.4 above it, so the burst is expected around
  // (0.5, 1.4, 6), not at the parent's feet.
  const engine::Vec3 at = key->transform().position();
  engine::ParticleSystem* burst = weapon_->keyEffect.get();
  ASSERT_NE(burst, nullptr);

  Touch(*key);
  EXPECT_EQ(game::PlayCounter::ValueOf("particles.key"), 1);
  // No coin is touched in this test, so the coin effect should stand at 0 and the burst needs more
  // than 20 particles.
  EXPECT_GT(burst->particleCount(), weapon_->coinEffect->particleCount() + 20) << "bigger than a coin's";
  EXPECT_TRUE(burst->additive) << "it lights up";
  ExpectAround(*burst, at, 0.3f);
  driver_.StepSeconds(1.5f);
  EXPECT_FALSE(burst->isAlive());
}

TEST_F(ParticleEffectsTest, TheChargeRunTrailsDustAndSparksBehindTheRunner) {
  ASSERT_TRUE(player_->chargeParticle);
  // The true takes in inactive children, which is needed because the trail is hidden until the
  // charge begins.
  std::vector<engine::ParticleSystem*> trail = player_->chargeParticle->GetComponentsInChildren<engine::ParticleSystem>(true);
  // Fatal, because the loops below would check nothing on an empty list.
  ASSERT_EQ(trail.size(), 2u) << "dust and sparks";
  for (engine::ParticleSystem* e : trail) EXPECT_EQ(e->particleCount(), 0) << "hidden before the charge";

  player_->BeginCharge();
  EXPECT_EQ(game::PlayCounter::ValueOf("particles.charge"), 1);
  driver_.StepSeconds(0.6f);
  // Read after the stepping, so the runner and the particles are compared at the same moment.
  const float runnerZ = player_->transform().position().z;
  for (engine::ParticleSystem* e : trail) {
    EXPECT_TRUE(e->isEmitting()) << e->gameObject().name();
    EXPECT_GT(e->particleCount(), 5) << e->gameObject().name();
    float behind = 0.0f;
    // Keeps the distance of the particle furthest back; those ahead of the runner give negative
    // values and never count. With the runner at z 10 and particles at 9.5 and 8.2, behind ends at
    // 1.8 and passes.
    for (const engine::Particle& p : e->particles()) behind = std::max(behind, runnerZ - e->WorldPosition(p).z);
    EXPECT_GT(behind, 1.0f) << e->gameObject().name() << ": left behind as the runner charges on";
  }
}

}  // namespace
}  // namespace integration_test
