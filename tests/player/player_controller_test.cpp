// The player's phases: start, the gates, enemy weapon contacts, power-ups,
// the throw and the reset between levels.
#include "engine/assets/template.h"
#include "player_fixture.h"

namespace player_test {
namespace {

using PowerUpType = PlayerController::PowerUpType;

// A rig that is already running. The default route is one point 100 units straight ahead, so the
// distance run can be read off z alone. One frame passes before BeginGameplay, so that the
// components have started by the time the run begins.
struct RunRig : PlayerRig {
  explicit RunRig(RigOptions options = Level({{0, 0, 100}})) : PlayerRig(std::move(options)) {
    Step();
    player->BeginGameplay();
  }
  // A trigger gate across the track at z.
  engine::BoxCollider* Gate(std::string_view tag, float z) {
    // The box is 10 wide, 4 high and 0.2 thick around height 1, so it spans the track from x −5 to
    // 5 and cannot be missed sideways. Tests keep the returned collider because a gate that has
    // been taken shows itself by being disabled.
    engine::GameObject* gate = world().CreateObject(std::string(tag) + "Gate");
    gate->SetTag(tag);
    gate->transform().SetPosition({0.0f, 1.0f, z});
    auto* box = gate->AddComponent<engine::BoxCollider>();
    box->SetSize({10.0f, 4.0f, 0.2f});
    box->SetIsTrigger(true);
    return box;
  }
  // Steps in physics-sized frames until the condition holds and gives up after the given seconds.
  // Callers assert on the result, so a gate or weapon that is never reached fails the test instead
  // of hanging it.
  bool RunUntil(const std::function<bool()>& condition, float seconds = 5.0f) {
    return driver().StepUntil(condition, seconds, kStep);
  }
};

TEST(PlayerPhases, BeginGameplayRunsSteersAndGoesFirstPerson) {
  RunRig rig;
  EXPECT_FALSE(PlayerController::isDead);
  EXPECT_TRUE(rig.player->IsRunning(rig.player->characterMovementRoutine));
  EXPECT_TRUE(rig.player->weaponMovementEnabled);
  EXPECT_EQ(rig.camera->cameraMode, CameraMode::FPS);
  EXPECT_FALSE(rig.weaponCollider->isTrigger());
}

TEST(PlayerPhases, VictoryGateStartsTheChargeRunOnceAndEndsThePowerUp) {
  RunRig rig;
  // Sticky is put on first so that the end of the power-up can be seen further down.
  rig.player->SetPowerUp(PowerUpType::Sticky);
  engine::BoxCollider* gate = rig.Gate(game::tags::kVictory, 3.0f);
  ASSERT_TRUE(rig.RunUntil([&] { return !gate->enabled(); }));
  EXPECT_TRUE(rig.tip->gameObject().activeSelf());
  EXPECT_TRUE(rig.chargeParticle->activeSelf());
  EXPECT_TRUE(rig.weaponCollider->isTrigger());
  EXPECT_EQ(rig.camera->cameraMode, CameraMode::TPS);
  EXPECT_FALSE(rig.player->weaponMovementEnabled);
  EXPECT_TRUE(rig.player->IsRunning(rig.player->weaponMovementRoutine));  // the rest pose
  // The sticky weapon is gone and the main one is back.
  EXPECT_FALSE(rig.player->stickyWeapon->activeSelf());
  EXPECT_TRUE(rig.player->mainWeapon->activeSelf());
  EXPECT_EQ(rig.player->powerUpType, PowerUpType::Null);
  // Charge speed straight ahead; the gate never fires again.
  const float z = rig.player->transform().position().z;
  // Ten frames at chargeSpeed 10 are 10 × 10 × 0.02 = 2 units. The tolerance of 0.05 is a quarter
  // of one frame's travel, so a single frame too many or too few fails.
  rig.Steps(10);
  EXPECT_NEAR(rig.player->transform().position().z - z, 10 * 10.0f * kStep, 0.05f);
  // The tip serves as a marker: taking the gate switches it on, so if it stays off after ten more
  // frames the gate did not fire twice.
  rig.tip->gameObject().SetActive(false);
  gate->SetEnabled(true);  // even switched on again, it has been passed
  rig.Steps(10);
  EXPECT_FALSE(rig.tip->gameObject().activeSelf());
}

TEST(PlayerPhases, ThrowGateStandsTheCharacterSlowsTimeAndStartsTheCharge) {
  RunRig rig;
  engine::BoxCollider* gate = rig.Gate(game::tags::kThrow, 2.0f);
  // Switched on by hand, as this test skips the charge run. Otherwise the check that it goes off
  // would pass without anything having happened.
  rig.chargeParticle->SetActive(true);
  ASSERT_TRUE(rig.RunUntil([&] { return !gate->enabled(); }));
  EXPECT_TRUE(rig.tip->throwStarted);
  EXPECT_EQ(rig.camera->cameraMode, CameraMode::BeforeFollow);
  EXPECT_TRUE(rig.chargePanel->activeSelf());
  EXPECT_FALSE(rig.chargeParticle->activeSelf());
  EXPECT_FALSE(rig.player->IsRunning(rig.player->characterMovementRoutine));
  // Three frames let the stop settle before the position is noted. After that, z must not change
  // at all over 30 frames, hence the exact comparison.
  rig.Steps(3);
  const float z = rig.player->transform().position().z;
  rig.Steps(30);
  EXPECT_EQ(rig.player->transform().position().z, z);
  // The bound lies just above the rig's slowTimeAmount of 0.2.
  EXPECT_LT(rig.time().timeScale(), 0.25f);

  // The throw: normal time, the gauge put away, the camera chases the bodies.
  rig.player->Throw();
  // Scale and physics step are both compared exactly and without a frame in between, so Throw has
  // to restore them at once and not ease them back.
  EXPECT_EQ(rig.time().timeScale(), 1.0f);
  EXPECT_EQ(rig.time().fixedDeltaTime(), kStep);
  EXPECT_FALSE(rig.chargePanel->activeSelf());
  EXPECT_EQ(rig.camera->cameraMode, CameraMode::Follow);
}

TEST(PlayerPhases, GatesWorkWhateverIsDead) {
  RunRig rig;
  rig.player->Death();
  // No frame has passed since BeginGameplay, so the character still stands near the origin and
  // this gate is put right on top of it. The dead character does not have to move to touch it.
  engine::BoxCollider* gate = rig.Gate(game::tags::kVictory, 0.0f);
  rig.Steps(3);
  EXPECT_FALSE(gate->enabled());
  EXPECT_TRUE(rig.tip->gameObject().activeSelf());
}

// --- enemy weapons ----------------------------------------------------------

struct Armed {
  // Expected to die only when the weapon is on the weapon layer and has a body.
  EnemyController* owner = nullptr;     // the enemy on the weapon's parent
  // Stays null for every kind except OwnBodyOnOtherLayer, so check it before use.
  EnemyController* carrier = nullptr;   // an enemy on the weapon body itself, when there is one
};

// Each kind has an enemy on the weapon's parent. They differ in the layer, in whether the weapon
// has a Rigidbody, and in whether a second enemy sits on that body.
enum class WeaponKind { OnWeaponLayer, OwnBodyOnOtherLayer, OtherLayerNoController, NoBody };

// Builds an enemy at z + 1 with its weapon as a child at z. The weapon's box is 1 wide and reaches
// from height 0.5 to 1.5, so it covers the line of the player's pole, which is held at x 0.3 and
// height 1.2. The body is kinematic and without gravity, so the weapon stays where it is put.
Armed EnemyWeaponAhead(PlayerRig& rig, WeaponKind kind, float z) {
  engine::World& w = rig.world();
  Armed a;
  engine::GameObject* enemyObject = w.CreateObject("Enemy");
  enemyObject->transform().SetPosition({0.0f, 0.0f, z + 1.0f});
  a.owner = enemyObject->AddComponent<EnemyController>();
  engine::GameObject* sword = w.CreateObject("Sword", &enemyObject->transform());
  sword->SetTag(game::tags::kEnemyWeapon);
  sword->transform().SetPosition({0.0f, 1.0f, z});
  if (kind == WeaponKind::OnWeaponLayer) sword->SetLayer(engine::Layers::NameToLayer(game::layers::kWeapon));
  if (kind != WeaponKind::NoBody) {
    auto* b = sword->AddComponent<engine::Rigidbody>();
    b->SetIsKinematic(true);
    b->SetUseGravity(false);
  }
  if (kind == WeaponKind::OwnBodyOnOtherLayer) a.carrier = sword->AddComponent<EnemyController>();
  sword->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 1.0f, 0.3f});
  return a;
}

TEST(EnemyWeapons, KillTheCarrierFoundThroughTheWeaponBodyThenThePlayer) {
  // The carrierKilled column is read only for the kind that has a carrier. In the second row the
  // parent enemy survives, because off the weapon layer only an enemy on the body itself counts.
  struct Case {
    const char* what;
    WeaponKind kind;
    bool ownerKilled;
    bool carrierKilled;
  };
  const Case cases[] = {
      {"weapon layer: the enemy on the body's parent", WeaponKind::OnWeaponLayer, true, false},
      {"other layer: the enemy on the body itself", WeaponKind::OwnBodyOnOtherLayer, false, true},
      {"other layer without an enemy on the body", WeaponKind::OtherLayerNoController, false, false},
      {"a weapon without a body", WeaponKind::NoBody, false, false},
  };
  for (const Case& c : cases) {
    // A new rig for each case, since isDead is static and the PlayerRig constructor is what clears
    // it.
    RunRig rig;
    const Armed armed = EnemyWeaponAhead(rig, c.kind, 2.0f);
    // The player dies in all four cases, whether or not an enemy was found to die with it.
    ASSERT_TRUE(rig.RunUntil([] { return PlayerController::isDead; })) << c.what;
    EXPECT_EQ(armed.owner->isDead, c.ownerKilled) << c.what;
    if (armed.carrier) {
      EXPECT_EQ(armed.carrier->isDead, c.carrierKilled) << c.what;
    }
    EXPECT_EQ(rig.camera->cameraMode, CameraMode::Death) << c.what;
  }
}

TEST(EnemyWeapons, AnEnemyWeaponHittingTheBodyKillsToo) {
  RunRig rig;
  // The rig's own collider on the character is a trigger, so a solid box is added for the thrown
  // weapon to hit.
  rig.player->gameObject().AddComponent<engine::BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
  engine::GameObject* thrown = rig.world().CreateObject("Thrown");
  thrown->SetTag(game::tags::kEnemyWeapon);
  thrown->transform().SetPosition({0.0f, 0.5f, 6.0f});
  thrown->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
  auto* b = thrown->AddComponent<engine::Rigidbody>();
  b->SetUseGravity(false);
  // At 10 units a second the 6 units are covered in 0.6 s even if the character stood still, well
  // inside the 2 s allowed. Without gravity the weapon keeps to height 0.5, below the pole at 1.2,
  // so it reaches the body and not the player's weapon.
  b->SetVelocity({0.0f, 0.0f, -10.0f});
  EXPECT_TRUE(rig.RunUntil([] { return PlayerController::isDead; }, 2.0f));
}

TEST(EnemyWeapons, IgnoredWhileImmune) {
  RunRig rig;
  rig.player->Death();
  rig.player->Revive();
  // Placed 0.3 ahead so that contact comes straight away. The half second that follows lies within
  // the rig's reviveImmunityTime of 1 s.
  const Armed armed = EnemyWeaponAhead(rig, WeaponKind::OnWeaponLayer, 0.3f);
  rig.driver().StepSeconds(0.5f, kStep);
  EXPECT_FALSE(PlayerController::isDead);
  EXPECT_FALSE(armed.owner->isDead);
}

// --- power-ups --------------------------------------------------------------

TEST(PowerUps, EachShowsOnlyItsWeaponAndPushMakesEnemiesSlide) {
  struct Case {
    PowerUpType type;
    const char* shown;
    float friction;
  };
  // The last row is a value outside the enumerators and must fall back to the main weapon. The
  // order matters as well: Circular comes right after Push, so its row proves that the friction
  // returns from 0 to 1.
  const Case cases[] = {{PowerUpType::Null, "Main", 1.0f},         {PowerUpType::Sticky, "Sticky", 1.0f},
                        {PowerUpType::Force, "Force", 1.0f},       {PowerUpType::Push, "Push", 0.0f},
                        {PowerUpType::Circular, "Circular", 1.0f}, {PowerUpType::Drill, "Drill", 1.0f},
                        {PowerUpType::Whip, "Whip", 1.0f},         {static_cast<PowerUpType>(42), "Main", 1.0f}};
  PlayerRig rig;
  rig.Step();
  // The fixture authors 0.4, so a reading of 1 can only come from the player having written it.
  EXPECT_EQ(rig.enemyMaterial->dynamicFriction, 1.0f);  // the first run gives enemies grip
  for (const Case& c : cases) {
    rig.powerUpPanel->SetActive(true);
    rig.player->SetPowerUp(c.type);
    EXPECT_FALSE(rig.powerUpPanel->activeSelf());
    // Goes through all seven weapons for every case, so a weapon left over from the previous case
    // is caught too.
    for (PowerUpType t : {PowerUpType::Null, PowerUpType::Sticky, PowerUpType::Force, PowerUpType::Push,
                          PowerUpType::Circular, PowerUpType::Drill, PowerUpType::Whip}) {
      engine::GameObject* w = rig.player->WeaponFor(t);
      EXPECT_EQ(w->activeSelf(), w->name() == c.shown) << c.shown << ": " << w->name();
    }
    EXPECT_EQ(rig.enemyMaterial->dynamicFriction, c.friction) << c.shown;
    EXPECT_EQ(rig.enemyMaterial->staticFriction, c.friction) << c.shown;
  }
  // Push lasts until the level is reset.
  rig.player->SetPowerUp(PowerUpType::Push);
  // Called with Push still in force, so the friction has to climb back from 0.
  rig.player->ResetGameplay();
  EXPECT_EQ(rig.enemyMaterial->dynamicFriction, 1.0f);
}

TEST(PowerUps, AnEnemyDeathShortensTheExtendableWeaponOnlyWhileItShows) {
  PlayerRig rig;
  engine::LoadErrors errors;
  auto segment = engine::Template::Parse(R"({"format": 1, "root": {"id": 1, "name": "Segment"}})", "segment.json",
                                         "Assets/Test/Segment", errors);
  ASSERT_TRUE(segment) << ::testing::PrintToString(errors.Lines());
  // The prefab and the start length must be in place before the first Step, which is when the
  // three segments are built.
  rig.extendableWeapon->prefabs = {{"Assets/Test/Segment", segment}};
  rig.extendableWeapon->startLength = 3;
  rig.Step();
  ASSERT_EQ(rig.extendableWeapon->segmentCount(), 3);
  rig.player->EnemyDeath();
  EXPECT_EQ(rig.extendableWeapon->segmentCount(), 2);
  // Switched off, the weapon must keep its two segments when the next enemy dies.
  rig.extendableWeapon->gameObject().SetActive(false);
  rig.player->EnemyDeath();
  EXPECT_EQ(rig.extendableWeapon->segmentCount(), 2);
  rig.player->weaponExtendable = nullptr;
  rig.player->EnemyDeath();  // none authored: nothing to tell
}

// --- reset ------------------------------------------------------------------

TEST(PlayerPhases, ResetPutsEverythingBackAndTheCharacterStaysAtTheOrigin) {
  RunRig rig;
  // The run, the charge and the throw each get some frames, so that every phase leaves something
  // for the reset to undo: a position away from the origin, an active tip, a charge panel, slowed
  // time and a moved camera.
  rig.Steps(40);
  rig.player->BeginCharge();
  rig.Steps(10);
  rig.player->BeginThrow();
  rig.Steps(5);
  rig.player->ResetGameplay();
  EXPECT_EQ(rig.player->transform().position(), Vec3(0.0f));
  EXPECT_FALSE(rig.tip->gameObject().activeSelf());
  EXPECT_FALSE(rig.tip->throwStarted);
  EXPECT_FALSE(rig.chargeParticle->activeSelf());
  EXPECT_FALSE(rig.chargePanel->activeSelf());
  EXPECT_EQ(rig.time().timeScale(), 1.0f);
  EXPECT_EQ(rig.time().fixedDeltaTime(), kStep);
  EXPECT_EQ(rig.camera->cameraMode, CameraMode::TPS);
  EXPECT_FALSE(rig.player->weaponMovementEnabled);
  EXPECT_FALSE(rig.player->IsRunning(rig.player->characterMovementRoutine));
  // Nothing the stopped routines had under way carries the character or the weapon off again.
  rig.Steps(10);
  // The same position is checked again after ten frames, since a routine that outlived the reset
  // would only show once time goes on.
  EXPECT_TRUE(engine::ApproxEqual(rig.player->transform().position(), Vec3(0.0f)));
  EXPECT_LT(AngleBetween(rig.player->transform().rotation(), engine::kIdentity), 1e-3f);
  EXPECT_LT(AngleBetween(rig.weapon->rotation(), engine::kIdentity), 1e-3f);
  EXPECT_TRUE(engine::ApproxEqual(rig.weapon->transform().localPosition(), rig.player->weaponLocalPosition));
}

}  // namespace
}  // namespace player_test
