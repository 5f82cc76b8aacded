// Damage as time, death, the camera status, health bars, the tip contact and
// the pushes, on the authored enemy templates.
#include "engine/log/log.h"
#include "engine/physics/collision.h"
#include "engine/render/sprite_renderer.h"
#include "game/weapons/tip_controller.h"
#include "tests/enemies/enemy_scene.h"

namespace enemy_test {
namespace {

// Calls the damage of the listed limbs from every physics step, as touching
// contacts do.
class LimbToucher : public engine::Behaviour {
  ENGINE_COMPONENT(LimbToucher)
 public:
  // Borrowed pointers: the enemy that owns these limbs has to outlive any stepping of this
  // component.
  std::vector<game::RagdollCollision*> limbs;
  // Above 1, a single limb reports several hits within one physics step.
  int callsPerLimb = 1;
  void FixedUpdate() override {
    for (auto* l : limbs)
      for (int k = 0; k < callsPerLimb; ++k) l->Damage();
  }
};

// A scene with one enemy at the origin, already activated against the player body. Movement is off
// unless the author callback turns it back on, because the callback runs after canMove is cleared.
// Both run inside Spawn's construction scope, so a test's values are in place before the enemy's
// first frame.
struct Woken {
  EnemyScene scene;
  EnemyController* e = nullptr;
  explicit Woken(const std::function<void(EnemyController&)>& author = {}, const char* kind = "Enemy") {
    e = scene.Spawn(kind, Vec3(0, 0, 0), [&](EnemyController& c) {
      c.canMove = false;
      if (author) author(c);
    });
    // The enemy goes through one frame before it is woken, so Activate does not meet a freshly
    // built object.
    scene.Step();
    e->Activate(scene.playerBody);
  }
  // LimbIndex doubles as the position in limbs, so Head and limbs[8] are the same entry. The
  // contact component sits on the ragdoll body, not on the animated one.
  game::RagdollCollision* Contact(LimbIndex i) {
    return e->limbs[static_cast<size_t>(i)].ragdoll->GetComponent<game::RagdollCollision>();
  }
  // The toucher lives on its own object and goes on hitting in every later physics step. Nothing
  // is hit until the test steps the scene.
  LimbToucher* Touch(std::initializer_list<LimbIndex> which, int callsPerLimb = 1) {
    auto* t = scene.world().CreateObject("Toucher")->AddComponent<LimbToucher>();
    for (LimbIndex i : which) t->limbs.push_back(Contact(i));
    t->callsPerLimb = callsPerLimb;
    return t;
  }
};

// Three limbs with two calls each make six Damage calls per step. Over 25 steps of 0.02 s the life
// must still drop by 0.5 only, from 10 to 9.5; counting every call would leave 7. The life of 10
// keeps the enemy from dying on the way.
TEST(EnemyDamage, ManyLimbsTouchingTakeOneStepOfLifePerStep) {
  for (int limbs : {1, 3}) {
    Woken w([](EnemyController& c) { c.deathTime = 10.0f; });
    std::initializer_list<LimbIndex> one = {LimbIndex::Spine};
    std::initializer_list<LimbIndex> three = {LimbIndex::Spine, LimbIndex::Head, LimbIndex::LeftArm};
    w.Touch(limbs == 1 ? one : three, 2);
    w.scene.Step(25);
    SCOPED_TRACE(limbs);
    EXPECT_NEAR(w.e->deathTime, 10.0f - 25 * kStep, 1e-4f);
    EXPECT_EQ(w.e->translationPower, 0.0f) << "every hit restarts the fall";
    EXPECT_TRUE(w.e->hasFallen);
  }
}

TEST(EnemyDamage, WithoutRecoveryEveryDamageCallCounts) {
  Woken w([](EnemyController& c) {
    c.deathTime = 10.0f;
    c.canRecover = false;
  });
  w.Touch({LimbIndex::Spine, LimbIndex::Head});
  w.scene.Step(5);
  EXPECT_NEAR(w.e->deathTime, 10.0f - 2 * 5 * kStep, 1e-4f) << "no fall routine clears the step's flag";
  EXPECT_FALSE(w.e->fall) << "the fall ended at its start and left no handle";
}

// Nothing calls Damage by hand here. A kinematic box tagged and layered as a weapon is put across
// the body at height 1.2 and stays there, so the loss has to come from the engine's own contact
// events.
TEST(EnemyDamage, AWeaponTouchingTheBodyTakesLifeAsTime) {
  Woken w([](EnemyController& c) { c.deathTime = 10.0f; });
  w.scene.Step(10);
  engine::GameObject* weapon = w.scene.world().CreateObject("Weapon");
  weapon->SetTag("Weapon");
  weapon->SetLayer(engine::Layers::NameToLayer("Weapon"));
  weapon->transform().SetPosition(Vec3(0, 1.2f, 0));
  weapon->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  weapon->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2, 0.3f, 0.3f));
  w.scene.Step(10);
  // Ten steps are worth 0.2 s of life. The loss must be above 0.06, more than a single contact
  // event could take, and at most 0.2, with 1e-4 for float rounding.
  EXPECT_LT(w.e->deathTime, 10.0f - 3 * kStep) << "contact stays counted step after step";
  EXPECT_GE(w.e->deathTime, 10.0f - 10 * kStep - 1e-4f) << "never more than a step per step";
}

TEST(EnemyDamage, ADeadEnemyOnlyLosesItsBodysSpeed) {
  Woken w;
  w.e->Kill(false);
  // The velocity is set after the kill, so finding it at zero later is the work of Damage and not
  // of Kill.
  w.e->animationBody->SetVelocity(Vec3(1, 2, 3));
  const float before = w.e->deathTime;
  w.e->Damage();
  EXPECT_EQ(w.e->animationBody->velocity(), Vec3(0.0f));
  EXPECT_EQ(w.e->deathTime, before);
}

TEST(EnemyDamage, InstantKillDiesAtTheFirstTouch) {
  Woken w([](EnemyController& c) { c.instantKill = true; });
  // No step follows: the death has to happen inside the Damage call itself.
  w.Contact(LimbIndex::Head)->Damage();
  EXPECT_TRUE(w.e->isDead);
  EXPECT_EQ(w.e->cameraStatus, CameraStatus::Deactivated);
}

// Kill(true) holds the Override status for a while before it becomes Deactivated, while
// Kill(false) gives Deactivated at once. Each repeated call passes the opposite flag, so a second
// run would show up in the status as well as in the death count.
TEST(EnemyDeath, KillRunsOnceAndSetsTheStatusItWasAskedFor) {
  for (bool overrideFirst : {true, false}) {
    SCOPED_TRACE(overrideFirst);
    Woken w;
    int deaths = 0;
    w.e->onDeath.AddListener([&] {
      ++deaths;
      w.e->Kill(!overrideFirst);  // asked again from inside the death: ignored
    });
    w.e->Kill(overrideFirst);
    w.e->Kill(!overrideFirst);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(w.e->isDead);
    EXPECT_EQ(w.e->deathTime, 0.0f);
    EXPECT_EQ(w.e->translationPower, 0.0f);
    EXPECT_FALSE(w.e->deathCollider->enabled());
    // Every limb has to be released, not just the root: one that kept its contacts or its
    // translation values would still act like part of a living enemy.
    for (const auto& limb : w.e->limbs) {
      EXPECT_FALSE(limb.ragdoll->GetComponent<game::RagdollCollision>()->canCollide);
      EXPECT_TRUE(limb.ragdoll->useGravity());
      EXPECT_EQ(limb.animationTranslation, 0.0f);
      EXPECT_EQ(limb.ragdollTranslation, 0.0f);
    }
    if (overrideFirst) {
      EXPECT_EQ(w.e->cameraStatus, CameraStatus::Override);
      // The two waits bracket the switch: Override still stands after 0.46 s and has gone by 0.56
      // s.
      w.scene.StepSeconds(0.46f);
      EXPECT_EQ(w.e->cameraStatus, CameraStatus::Override);
      w.scene.StepSeconds(0.1f);
    }
    EXPECT_EQ(w.e->cameraStatus, CameraStatus::Deactivated);
  }
}

TEST(EnemyDeath, TheDeadAreDestroyedAfterDestroyTimeAndStayListedAsEmpty) {
  Woken w([](EnemyController& c) { c.destroyTime = 1.0f; });
  engine::Ref<EnemyController> ref(w.e);
  // Listed by hand. The size check at the end relies on this being the only entry in the map's
  // list.
  w.scene.map->enemies.push_back(ref);
  w.e->Kill(false);
  w.scene.StepSeconds(0.9f);
  EXPECT_TRUE(ref);
  w.scene.StepSeconds(0.2f);
  EXPECT_FALSE(ref);
  ASSERT_EQ(w.scene.map->enemies.size(), 1u);
  EXPECT_FALSE(w.scene.map->enemies[0]) << "the entry stays, empty";
}

TEST(EnemyDeath, ThrowOnKillFlingsTheBodyForwardAtThePlayersSpeed) {
  Woken w([](EnemyController& c) { c.throwOnKill = true; });
  w.scene.Step(10);
  w.scene.player->moveSpeed = 6.0f;
  // Only the change in speed is judged, so whatever motion the hips had before the kill does not
  // count.
  const Vec3 before = w.e->limbs[0].ragdoll->velocity();
  w.e->Kill(false);
  EXPECT_FLOAT_EQ(w.e->limbs[0].ragdoll->drag(), 0.1f);
  w.scene.Step();
  // The bound of 4 sits below the player's speed of 6 to leave room for what drag and the joints
  // take within the step.
  EXPECT_GT(w.e->limbs[0].ragdoll->velocity().z - before.z, 4.0f);
}

TEST(EnemyHealthBar, FillFollowsLifeLeftAndTheKillRemovesIt) {
  EnemyScene scene;
  // Steps of 1/64 s and 1/16 s of life: four steps leave exactly nothing.
  constexpr float kFine = 1.0f / 64.0f;
  // Replaces the 0.02 s step set by the scene's constructor. Both 1/64 and 1/16 are powers of two,
  // so floats hold them and their differences exactly and the comparisons with zero below can be
  // strict.
  scene.world().time().SetFixedDeltaTime(kFine);
  // Switched on before Activate, so that waking the enemy already makes the bar. The tests built
  // on Woken switch it on later and get theirs from the first damage or from ActivateHealthBar.
  game::GameplayManager::enemyHealthBarActive = true;
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0), [](EnemyController& c) {
    c.canMove = false;
    c.deathTime = 1.0f / 16.0f;
  });
  // The driver is called directly because scene.Step would pass frames of 0.02 s. With frame and
  // physics step both 1/64 s, each frame runs one physics step.
  scene.driver.StepFrames(1, kFine);
  e->Activate(scene.playerBody);
  game::HealthBarController* bar = e->healthBarController.get();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(&bar->transform().parent()->gameObject(), scene.level) << "under the level's map controller";
  EXPECT_EQ(bar->target.get(), &e->limbs[8].ragdoll->transform()) << "floats at the head";
  const float full = bar->size.x;
  ASSERT_GT(full, 0.0f);
  engine::Ref<game::HealthBarController> barRef(bar);
  float widthAtDeath = -1.0f;
  // The width has to be read inside the death event, since the bar is gone once the kill is done.
  // The starting value of -1 would remain if the event never came.
  e->onDeath.AddListener([&] { widthAtDeath = bar->fillRenderer->size().x; });
  auto* toucher = scene.world().CreateObject("Toucher")->AddComponent<LimbToucher>();
  toucher->limbs.push_back(e->limbs[5].ragdoll->GetComponent<game::RagdollCollision>());
  scene.driver.StepFrames(2, kFine);
  // Two of the four steps are used up: 2/64 lost out of 4/64 leaves half the width. After the
  // third step 1/64 is left, so the enemy must still be alive.
  EXPECT_FLOAT_EQ(bar->fillRenderer->size().x, full * 0.5f);
  EXPECT_EQ(bar->fillRenderer->size().y, bar->size.y) << "only the width shrinks";
  scene.driver.StepFrames(1, kFine);
  EXPECT_FALSE(e->isDead);
  scene.driver.StepFrames(1, kFine);
  EXPECT_TRUE(e->isDead) << "exactly zero life left kills";
  EXPECT_EQ(e->deathTime, 0.0f);
  EXPECT_EQ(widthAtDeath, 0.0f) << "the last fill shows nothing";
  EXPECT_FALSE(barRef) << "and the kill took the bar away";
}

// The fill is life left over authored life, here nearly 3 / 1, and must be cut to 1 instead of
// drawing a bar about three times too wide.
TEST(EnemyHealthBar, MoreLifeThanAuthoredShowsAFullBar) {
  Woken w([](EnemyController& c) { c.deathTime = 1.0f; });
  game::GameplayManager::enemyHealthBarActive = true;
  w.e->deathTime = 3.0f;  // a spawner's override after creation
  w.Contact(LimbIndex::Spine)->Damage();
  ASSERT_TRUE(w.e->healthBarController) << "the first damage brings the bar";
  auto* bar = w.e->healthBarController.get();
  EXPECT_EQ(bar->fillRenderer->size(), bar->size);
}

TEST(EnemyHealthBar, SetFillClampsAndTheBarFollowsItsTarget) {
  Woken w;
  game::GameplayManager::enemyHealthBarActive = true;
  w.e->ActivateHealthBar();
  auto* bar = w.e->healthBarController.get();
  ASSERT_NE(bar, nullptr);
  const engine::Vec2 full = bar->size;
  // Amounts outside 0 to 1 are clamped: -3 gives an empty bar and 7 a full one.
  struct Case {
    float amount, width;
  } cases[] = {{1.0f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {-3.0f, 0.0f}, {7.0f, 1.0f}};
  for (const Case& c : cases) {
    bar->SetFill(c.amount);
    EXPECT_NEAR(bar->fillRenderer->size().x, full.x * c.width, 1e-5f) << c.amount;
  }
  // The bar takes its place and facing during a frame, so neither can be checked before this step.
  w.scene.Step();
  EXPECT_LT(glm::length(bar->transform().position() - w.e->limbs[8].ragdoll->position()), 1e-4f);
  // Facing away from the player, so the player sees its face.
  const Vec3 away = glm::normalize(bar->transform().position() - w.scene.playerObject->transform().position());
  // Both vectors have length 1, so a dot product above 0.999 means they are less than 3 degrees
  // apart.
  EXPECT_GT(glm::dot(bar->transform().forward(), away), 0.999f);
  w.e->ActivateHealthBar();
  EXPECT_EQ(w.e->healthBarController.get(), bar) << "one bar per enemy";
}

// The bar only moves down the chain from head to spine to hips. Losing the head moves it to the
// spine, losing the spine moves it to the hips, and a later report for the head must not lift it
// back onto the broken spine.
TEST(EnemyHealthBar, BreakingOffTheSpineMovesTheBarToTheHipsForGood) {
  Woken w;
  game::GameplayManager::enemyHealthBarActive = true;
  w.e->ActivateHealthBar();
  auto* bar = w.e->healthBarController.get();
  auto limb = [&](LimbIndex i) { return &w.e->limbs[static_cast<size_t>(i)].ragdoll->transform(); };
  w.e->ChangehealthBarTarget(LimbIndex::LeftArm);
  EXPECT_EQ(bar->target.get(), limb(LimbIndex::Head)) << "other limbs leave it";
  w.e->ChangehealthBarTarget(LimbIndex::Head);
  EXPECT_EQ(bar->target.get(), limb(LimbIndex::Spine));
  w.e->ChangehealthBarTarget(LimbIndex::Spine);
  EXPECT_EQ(bar->target.get(), limb(LimbIndex::Hips));
  w.e->ChangehealthBarTarget(LimbIndex::Head);
  EXPECT_EQ(bar->target.get(), limb(LimbIndex::Hips));
}

TEST(EnemyHealthBar, ABarWhoseTargetIsGoneRemovesItself) {
  Woken w;
  game::GameplayManager::enemyHealthBarActive = true;
  w.e->ActivateHealthBar();
  engine::Ref<game::HealthBarController> bar(w.e->healthBarController.get());
  engine::GameObject* holder = w.scene.world().CreateObject("Holder");
  // Aiming the bar at a separate object lets the target be destroyed while the enemy lives on, so
  // the bar's removal cannot come from the enemy's death.
  bar->target = &holder->transform();
  w.scene.world().Destroy(holder);
  w.scene.Step(3);
  EXPECT_FALSE(bar);
}

// The same first hit that brings a bar in MoreLifeThanAuthoredShowsAFullBar must bring none here.
TEST(EnemyHealthBar, BarsSwitchedOffMakeNone) {
  Woken w;
  game::GameplayManager::enemyHealthBarActive = false;
  w.Contact(LimbIndex::Spine)->Damage();
  EXPECT_FALSE(w.e->healthBarController);
}

// The contact handlers are called by hand, twice on the head as a collision and once on the spine
// as a trigger. Only the first may count: the kill clears canCollide on the limbs, which also
// covers a second limb and the other kind of contact.
TEST(EnemyTip, TheFirstTipContactSkewersAndKillsOnce) {
  Woken w;
  engine::log::Capture log;
  engine::GameObject* tipObject = w.scene.world().CreateObject("Tip");
  tipObject->SetTag("Tip");
  auto* lance = tipObject->AddComponent<game::TipController>();
  int deaths = 0;
  w.e->onDeath.AddListener([&] { ++deaths; });
  engine::Collision tip;
  tip.gameObject = tipObject;
  auto* head = w.Contact(LimbIndex::Head);
  head->OnCollisionEnter(tip);
  head->OnCollisionEnter(tip);
  w.Contact(LimbIndex::Spine)->OnTriggerEnter(*tipObject->AddComponent<engine::SphereCollider>());
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(w.e->isDead);
  EXPECT_FALSE(head->canCollide);
  ASSERT_EQ(lance->spikedEnemies.size(), 1u) << "skewered once";
  EXPECT_EQ(lance->spikedEnemies[0].get(), w.e);
  int tipLines = 0;
  // The comparison yields 0 or 1, so the sum is the number of lines that are exactly "Tip".
  for (const auto& line : log.Lines()) tipLines += line == "Tip";
  EXPECT_EQ(tipLines, 1) << "one line for the one contact that counted";
}

TEST(EnemyTip, ARealTipSweepingThroughSkewersTheEnemy) {
  Woken w;
  w.scene.Step(10);
  engine::GameObject* tipObject = w.scene.world().CreateObject("Tip");
  tipObject->SetTag("Tip");
  tipObject->SetLayer(engine::Layers::NameToLayer("Weapon"));
  tipObject->transform().SetPosition(Vec3(0, 1.5f, -2));
  auto* body = tipObject->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  tipObject->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  auto* lance = tipObject->AddComponent<game::TipController>();
  // The tip starts at z = -2 and moves 0.1 per step, so 40 steps carry it through the enemy to z =
  // 2. Each move is shorter than the sphere's radius of 0.2, so it cannot jump over a limb. The
  // loop stops at the death.
  for (int i = 0; i < 40 && !w.e->isDead; ++i) {
    body->MovePosition(body->position() + Vec3(0, 0, 0.1f));
    w.scene.Step();
  }
  EXPECT_TRUE(w.e->isDead);
  EXPECT_EQ(w.e->cameraStatus, CameraStatus::Deactivated);
  ASSERT_EQ(lance->spikedEnemies.size(), 1u);
  EXPECT_EQ(lance->spikedEnemies[0].get(), w.e);
}

TEST(EnemyPushes, ARandomisedThrowTumblesWithTenRadiansPerSecondOnEachAxis) {
  Woken w;
  w.scene.Step(5);
  const Vec3 v(0, 3, 8);
  w.e->SetVelocity(v, true);
  // The push lands at the end of the next physics step; read it there.
  w.scene.Step();
  const float n = static_cast<float>(w.e->limbs.size());
  for (size_t i = 0; i < w.e->limbs.size(); ++i) {
    engine::Rigidbody* body = w.e->limbs[i].ragdoll.get();
    const Vec3 spin = body->angularVelocity();
    // The spin about x has a fixed sign, while y and z may turn either way and are compared by
    // size only.
    EXPECT_FLOAT_EQ(spin.x, 10.0f);
    EXPECT_FLOAT_EQ(std::abs(spin.y), 10.0f);
    EXPECT_FLOAT_EQ(std::abs(spin.z), 10.0f);
    // The head (limb 8) gets 20 more upward speed and each other limb loses 20 / 11, about 1.82.
    // With v.y = 3 that makes 23 for the head and about 1.18 for the rest.
    const Vec3 expected = i == 8 ? v + Vec3(0, 20, 0) : v - Vec3(0, 20.0f / n, 0);
    EXPECT_LT(glm::length(body->velocity() - expected), 1e-4f) << w.e->limbs[i].name;
  }
}

TEST(EnemyPushes, ThrownAtThePlayerOnWakingFliesForAThrowsTime) {
  EnemyScene scene;
  // Moved before the enemy wakes, because the throw is worked out from the distance to the player:
  // 9 units here instead of the scene's usual 30.
  scene.playerBody->SetPosition(Vec3(0, 0, -9));
  EnemyController* e = scene.Spawn("Enemy", Vec3(0, 0, 0), [](EnemyController& c) {
    c.throwAtPlayerAtStart = true;
    c.moveSpeed = 3.0f;
  });
  scene.Step();
  e->Activate(scene.playerBody);
  EXPECT_EQ(e->limbs[0].ragdoll->drag(), 0.0f) << "no drag in the flight";
  scene.Step();
  // Flight time is distance over moveSpeed, 9 / 3 = 3 s. The upward speed is then 0.5 * 9.81 * 3 -
  // 2 = 12.715, and the -3 along z heads for the player. The limbs differ by the same head and
  // body shares as in the randomised throw.
  const float t = 9.0f / 3.0f;
  const Vec3 v(0, -0.5f * -9.81f * t - 2.0f, -3.0f);
  const Vec3 hips = e->limbs[0].ragdoll->velocity();
  EXPECT_LT(glm::length(hips - (v - Vec3(0, 20.0f / 11.0f, 0))), 1e-3f);
  EXPECT_LT(glm::length(e->limbs[8].ragdoll->velocity() - (v + Vec3(0, 20, 0))), 1e-3f);
}

TEST(EnemyPushes, PlainPushesGiveEveryLimbTheSameVelocity) {
  Woken w;
  w.scene.Step(5);
  w.e->SetVelocity(Vec3(1, 2, 3), false);
  w.scene.Step();
  for (const auto& limb : w.e->limbs) EXPECT_LT(glm::length(limb.ragdoll->velocity() - Vec3(1, 2, 3)), 1e-4f);
  engine::Rigidbody* hand = w.e->limbs[10].ragdoll.get();
  // The named body gets the last velocity and the other limbs the one before it. Both replace the
  // earlier push of (1, 2, 3); adding to it would give (1, 2, 5) for the other limbs.
  w.e->SetVelocityWhip(hand, Vec3(0, 0, 2), Vec3(5, 0, 0));
  w.scene.Step();
  for (const auto& limb : w.e->limbs)
    EXPECT_LT(glm::length(limb.ragdoll->velocity() - (limb.ragdoll.get() == hand ? Vec3(5, 0, 0) : Vec3(0, 0, 2))), 1e-4f);
}

// The delay of 0.2 s is 10 steps. Eight steps after the second fall are 16 after the first, so a
// power still at zero proves that the wait began anew. The next 20 steps go past the delay and
// into the climb of 0.4 s, and one more second completes it.
TEST(EnemyFall, RecoveryWaitsTheDelayThenClimbsWhileGrounded) {
  Woken w([](EnemyController& c) {
    c.translationReturnDelay = 0.2f;
    c.translationReturnTime = 0.4f;
  });
  w.scene.Step(10);
  w.e->SetActiveFall(true);
  EXPECT_EQ(w.e->translationPower, 0.0f);
  w.scene.Step(8);  // inside the delay
  EXPECT_EQ(w.e->translationPower, 0.0f);
  w.e->SetActiveFall(true);  // a further fall restarts the wait
  w.scene.Step(8);
  EXPECT_EQ(w.e->translationPower, 0.0f);
  w.scene.Step(20);
  EXPECT_GT(w.e->translationPower, 0.0f);
  w.scene.StepSeconds(1.0f);
  EXPECT_EQ(w.e->translationPower, 1.0f);
  EXPECT_FALSE(w.e->fall) << "recovered: the routine ended and cleared its handle";
}

// The changes are read straight after SetActiveFall, with no step between. Waking alone leaves the
// idler without a target; the fall gives it the player's body.
TEST(EnemyFall, TheFirstFallSendsAnIdlerWalking) {
  Woken w([](EnemyController& c) {
    c.alternativeAnimation = true;
    c.canMoveAfterDamage = true;
  });
  EXPECT_TRUE(w.e->animator->GetBool("Alternative"));
  EXPECT_FALSE(w.e->target);
  w.e->SetActiveFall(true);
  EXPECT_FALSE(w.e->alternativeAnimation);
  EXPECT_FALSE(w.e->animator->GetBool("Alternative"));
  EXPECT_TRUE(w.e->canMove);
  EXPECT_EQ(w.e->target.get(), w.scene.playerBody);
}

TEST(EnemyDrops, WithoutTheSwitchNoDropTimerStarts) {
  Woken w;
  w.Contact(LimbIndex::Spine)->Damage();
  w.scene.Step(5);
  w.Contact(LimbIndex::Spine)->Damage();
  EXPECT_EQ(w.e->dropTime, 0.0f);
  EXPECT_EQ(w.e->dropIndex, 0);
}

TEST(EnemyDrops, WithTheSwitchDropsAdvanceEvenWithNothingToDrop) {
  Woken w([](EnemyController& c) { c.deathTime = 10.0f; });
  game::BruskPanelController::CanDropObjects = true;
  // Equal ends of the range take the chance out of the drop time, so it can be compared with 0.1.
  w.scene.manager->dropTimeRange = engine::Vec2(0.1f, 0.1f);
  w.Contact(LimbIndex::Spine)->Damage();
  EXPECT_FLOAT_EQ(w.e->dropTime, 0.1f);
  EXPECT_EQ(w.e->dropIndex, 0);
  // 0.15 s outlasts the drop time of 0.1 s, so the next hit moves dropIndex on from 0 to 1.
  w.scene.StepSeconds(0.15f);
  w.Contact(LimbIndex::Spine)->Damage();
  EXPECT_EQ(w.e->dropIndex, 1);
  // The switch is static and outlives this scene, so it is put back for later tests.
  game::BruskPanelController::CanDropObjects = false;
}

}  // namespace
}  // namespace enemy_test
