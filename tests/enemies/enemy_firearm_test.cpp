// The armed enemy's pistol and its bullets: flat shots at the player, the
// pole knocking them away, the sweep that keeps fast bullets from passing
// through thin things, and a pistol without a bullet.
#include "engine/particles/particle_system.h"
#include "game/enemies/bullet_controller.h"
#include "game/enemies/pistol_controller.h"
#include "game/report/play_counter.h"
#include "engine/log/log.h"
#include "tests/enemies/enemy_scene.h"

namespace enemy_test {
namespace {

using game::BulletController;
using game::PistolController;

// A scene with one armed enemy at the origin, plus helpers that fire its pistol directly. Tests
// using Fire do not have to wait for the walk animation to shoot.
struct Range : EnemyScene {
  Range() {
    armed = Spawn("EnemyArmed", Vec3(0, 0, 0));
    // The pistol stays null if the enemy could not be spawned, so construction itself does not
    // crash.
    pistol = armed ? armed->pistolController.get() : nullptr;
  }
  // A still "Weapon"-tagged slab standing across the line of fire.
  engine::GameObject* Shield(const Vec3& at, const Vec3& size) {
    // The construction scope stays open until the function returns, so tag, layer, place and
    // collider are all set inside it.
    engine::World::Construction build(world());
    engine::GameObject* shield = world().CreateObject("Shield");
    shield->SetTag("Weapon");
    shield->SetLayer(engine::Layers::NameToLayer("Weapon"));
    shield->transform().SetPosition(at);
    shield->AddComponent<engine::BoxCollider>()->SetSize(size);
    return shield;
  }
  // Returns null when the pistol produced no shot, so callers assert on the result before using
  // it.
  BulletController* Fire() {
    engine::GameObject* shot = pistol->Shoot();
    return shot ? shot->GetComponent<BulletController>() : nullptr;
  }
  EnemyController* armed = nullptr;
  PistolController* pistol = nullptr;
};

TEST(EnemyPistol, EachShotLeavesTheMuzzleFlatTowardsThePlayerWithAFlash) {
  Range range;
  ASSERT_TRUE(range.pistol);
  // The player is level with, above and below the enemy in turn, and the shot has to stay
  // horizontal each time.
  for (float playerHeight : {0.0f, 3.0f, -2.0f}) {
    range.playerBody->SetPosition(Vec3(4, playerHeight, -8));
    range.Step();
    const size_t before = range.map->transform().childCount();
    BulletController* bullet = range.Fire();
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->transform().parent(), &range.map->transform());
    EXPECT_TRUE(engine::ApproxEqual(bullet->body()->position(), range.pistol->spawnPivot->position()));
    const Vec3 v = bullet->body()->velocity();
    EXPECT_NEAR(v.y, 0.0f, 1e-4f) << "flat at height " << playerHeight;
    EXPECT_NEAR(glm::length(v), range.pistol->bulletSpeed, 1e-3f);
    // The height is removed before comparing, because the shot follows the direction to the player
    // only in the ground plane.
    Vec3 toPlayer = Vec3(4, 0, -8) - range.pistol->spawnPivot->position();
    toPlayer.y = 0.0f;
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(toPlayer)), 0.999f);
    EXPECT_GT(glm::dot(bullet->transform().forward(), glm::normalize(v)), 0.999f) << "pointing where it flies";
    // The bullet and the muzzle flash, both in the level.
    ASSERT_EQ(range.map->transform().childCount(), before + 2);
    // The bullet is added to the level first and the flash second, so with the earlier child count
    // as base they sit at before and before + 1.
    auto* flash = range.map->transform().GetChild(before + 1)->gameObject().GetComponent<engine::ParticleSystem>();
    ASSERT_TRUE(flash);
    range.Step();
    EXPECT_GT(flash->particleCount(), 0);
  }
}

TEST(EnemyPistol, TheArmedWalkFiresTwiceALoopAndTheDeadDoNot) {
  Range range;
  // The counter is not tied to this scene, so the tests compare differences and not absolute
  // values.
  const int64_t before = game::PlayCounter::ValueOf("bullet.fired");
  range.WalkPlayerTo(Vec3(0, 0, -7));
  range.StepSeconds(2.3f);  // one loop of the aimed walk, and a little
  EXPECT_GE(game::PlayCounter::ValueOf("bullet.fired") - before, 2);
  range.armed->Kill(false);
  // Read after the kill, so shots fired while alive are left out. The wait that follows is as long
  // as the one that gave at least two shots.
  const int64_t atDeath = game::PlayCounter::ValueOf("bullet.fired");
  range.StepSeconds(2.3f);
  EXPECT_EQ(game::PlayCounter::ValueOf("bullet.fired"), atDeath);
}

TEST(EnemyBullet, ABulletReachingThePlayerKillsIt) {
  Range range;
  range.playerBody->SetPosition(Vec3(0, 0, -6));
  range.Step();
  ASSERT_TRUE(range.Fire());
  range.StepSeconds(1.5f);
  EXPECT_TRUE(game::PlayerController::isDead);
}

TEST(EnemyBullet, TheWeaponKnocksItAwayAtTheSameSpeedAndItFallsHarmless) {
  Range range;
  range.playerBody->SetPosition(Vec3(0, 0, -12));
  range.Step();
  // The slab is 0.3 deep around z = -3, so its near face is at z = -2.85, between the muzzle and
  // the player at z = -12.
  engine::GameObject* shield = range.Shield(Vec3(0, 1.0f, -3), Vec3(2, 2, 0.3f));
  BulletController* bullet = range.Fire();
  ASSERT_TRUE(bullet);
  const float speed = glm::length(bullet->body()->velocity());
  const int64_t before = game::PlayCounter::ValueOf("bullet.deflected");
  // The loop ends on the step in which the flight ends, so the velocity is read before gravity has
  // changed it much. The limit of 100 steps keeps a missed hit from looping forever.
  for (int i = 0; i < 100 && bullet->inFlight(); ++i) range.Step();
  ASSERT_FALSE(bullet->inFlight());
  EXPECT_EQ(game::PlayCounter::ValueOf("bullet.deflected"), before + 1);
  const Vec3 v = bullet->body()->velocity();
  EXPECT_NEAR(glm::length(v), speed, 0.1f * speed) << "same speed";
  EXPECT_GT(v.z, 0.0f) << "off the shield's face, back the way it came";
  // From here to the collider check, the bullet has to have become an ordinary solid obstacle with
  // weight, which is why it can no longer kill.
  EXPECT_EQ(bullet->gameObject().tagName(), "Untagged");
  EXPECT_EQ(bullet->gameObject().layer(), engine::Layers::NameToLayer("Obstacle"));
  EXPECT_TRUE(bullet->body()->useGravity());
  EXPECT_FALSE(bullet->GetComponent<engine::Collider>()->isTrigger());
  EXPECT_FALSE(bullet->transform().GetChild(0)->gameObject().activeSelf()) << "its in-flight effect is off";
  range.StepSeconds(1.5f);
  EXPECT_LT(bullet->body()->position().y, 0.3f) << "it dropped";
  EXPECT_FALSE(game::PlayerController::isDead);

  // A second knock repeats it, and is not a second deflected bullet.
  bullet->body()->SetVelocity(Vec3(0, 0, -speed));
  // Called by hand on a bullet that is no longer in flight: the knock still gives it speed, but
  // the counter moves only for the first one.
  bullet->Deflect(*shield->GetComponent<engine::Collider>());
  EXPECT_GT(glm::length(bullet->body()->velocity()), 0.9f * speed);
  EXPECT_EQ(game::PlayCounter::ValueOf("bullet.deflected"), before + 1);
}

TEST(EnemyBullet, AFastBulletMeetsAThinWeaponAndAThinPlayerInsteadOfPassingThem) {
  struct Case {
    const char* name;
    bool shield;
  };
  for (const Case c : {Case{"weapon", true}, Case{"player", false}}) {
    Range range;
    range.pistol->bulletSpeed = 60.0f;  // 1.2 m a step, against 4 cm
    if (c.shield) {
      // The player stands behind the slab, so the bullet has a reason to fly through it.
      range.playerBody->SetPosition(Vec3(0, 0, -20));
      range.Shield(Vec3(0, 1.0f, -6), Vec3(2, 2, 0.04f));
    } else {
      range.playerBody->SetPosition(Vec3(0, 0, -6));
      auto* capsule = range.playerObject->GetComponent<engine::CapsuleCollider>();
      capsule->SetRadius(0.02f);
      // The capsule is made thin but tall, so a flat shot at muzzle height still has it in its
      // path.
      capsule->SetHeight(3.0f);
    }
    range.Step();
    BulletController* bullet = range.Fire();
    ASSERT_TRUE(bullet);
    // At 60 units a second this is up to 24 units of flight, enough to pass either target if the
    // sweep missed it.
    range.StepSeconds(0.4f);
    if (c.shield) {
      EXPECT_FALSE(bullet->inFlight()) << c.name;
      EXPECT_GT(bullet->body()->position().z, -6.0f) << c.name << ": stopped on the near side";
    } else {
      EXPECT_TRUE(game::PlayerController::isDead) << c.name;
    }
  }
}

TEST(EnemyPistol, APistolWithoutABulletSaysSoOnceAndFiresNothing) {
  Range range;
  // An empty prefab reference makes both shots fail. The level must then gain neither a bullet nor
  // a lone muzzle flash.
  range.pistol->bulletPrefab = {};
  const size_t before = range.map->transform().childCount();
  engine::log::Capture log;
  EXPECT_FALSE(range.pistol->Shoot());
  EXPECT_FALSE(range.pistol->Shoot());
  EXPECT_EQ(range.map->transform().childCount(), before);
  int lines = 0;
  // Each comparison adds 0 or 1, so this counts the matching lines. Two failed shots must leave
  // exactly one.
  for (const std::string& line : log.Lines()) lines += line.find("no bullet template") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace enemy_test
