// Weapon contact: the shove given to enemy limbs, and coins and keys picked up.
#include "game/weapons/weapon_collision.h"

#include "game/world/key_controller.h"
#include "tests/support/vector_expectations.h"
#include "weapons_scene.h"

namespace weapons_test {
namespace {

using engine::ForceMode;

// A weapon trigger (a 0.2 x 0.2 x 4 pole along z, centred on its body) on a
// body without gravity, so tests can give it any motion.
struct Weapon {
  explicit Weapon(WeaponsScene& s, const Vec3& position = Vec3(0)) {
    engine::World::Construction construction(s.world());
    object = s.world().CreateObject("Weapon");
    object->SetTag("Weapon");
    object->SetLayer(engine::Layers::NameToLayer("Weapon"));
    object->transform().SetPosition(position);
    body = object->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(50.0f);
    collider = object->AddComponent<engine::BoxCollider>();
    collider->SetSize(Vec3(0.2f, 0.2f, 4.0f));
    collider->SetIsTrigger(true);
    contact = object->AddComponent<game::WeaponCollision>();
    contact->collider = collider;
  }
  engine::GameObject* object = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::BoxCollider* collider = nullptr;
  game::WeaponCollision* contact = nullptr;
};

// A limb body of its own (no enemy behind it), tagged "EnemyLimb".
engine::SphereCollider* MakeLimb(WeaponsScene& s, const Vec3& position, float mass = 2.0f) {
  engine::World::Construction construction(s.world());
  engine::GameObject* limb = s.world().CreateObject("Limb");
  limb->SetTag("EnemyLimb");
  limb->transform().SetPosition(position);
  auto* body = limb->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(mass);
  auto* sphere = limb->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(0.2f);
  return sphere;
}

// A pickup: a parent object with the tagged collider on a child.
engine::GameObject* MakePickup(WeaponsScene& s, const char* tag, const Vec3& position) {
  engine::World::Construction construction(s.world());
  engine::GameObject* pickup = s.world().CreateObject(tag);
  pickup->transform().SetPosition(position);
  if (std::string_view(tag) == "Key") pickup->AddComponent<game::KeyController>();
  engine::GameObject* collider = s.world().CreateObject("Collider", &pickup->transform());
  collider->SetTag(tag);
  collider->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  return pickup;
}

using test_support::ExpectNear;

// The shove: the weapon's velocity at its point nearest the limb, times the
// multiplier, in the authored force mode.
TEST(WeaponShove, TheLimbTakesTheWeaponsPointVelocityTimesTheMultiplier) {
  struct Case {
    const char* what;
    Vec3 velocity, angularVelocity;
    ForceMode mode;
    Vec3 expected;  // the limb's change of velocity
  };
  // Limb at (1, 0, 1.5): the pole's nearest point is (0.1, 0, 1.5).
  const Case cases[] = {
      {"still weapon", Vec3(0), Vec3(0), ForceMode::VelocityChange, Vec3(0)},
      {"sliding weapon", Vec3(2, 0, 0), Vec3(0), ForceMode::VelocityChange, Vec3(10, 0, 0)},
      {"as an impulse the limb's mass counts", Vec3(2, 0, 0), Vec3(0), ForceMode::Impulse, Vec3(5, 0, 0)},
      // w x r = (0, 2, 0) x (0.1, 0, 1.5) = (3, 0, -0.2): the far end sweeps fastest.
      {"turning weapon", Vec3(0), Vec3(0, 2, 0), ForceMode::VelocityChange, Vec3(15, 0, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponsScene s;
    Weapon weapon(s);
    engine::SphereCollider* limb = MakeLimb(s, Vec3(1, 0, 1.5f));
    s.Step();
    weapon.body->SetVelocity(c.velocity);
    weapon.body->SetAngularVelocity(c.angularVelocity);
    weapon.contact->forceMode = c.mode;
    engine::Rigidbody* limbBody = limb->attachedRigidbody();
    const Vec3 before = limbBody->velocity();
    weapon.contact->Shove(*limb);
    ExpectNear(limbBody->velocity() - before, c.expected);
    if (c.expected == Vec3(0)) ExpectNear(limbBody->angularVelocity(), Vec3(0));
  }
}

TEST(WeaponShove, ALimbInsideTheTriggerIsShovedOnEveryStep) {
  WeaponsScene s;
  Weapon weapon(s);
  engine::SphereCollider* limb = MakeLimb(s, Vec3(0.2f, 0, 0));
  weapon.contact->forceMultiplier = 1.0f;
  s.Step();
  weapon.body->SetVelocity(Vec3(0, 0.5f, 0));
  engine::Rigidbody* limbBody = limb->attachedRigidbody();
  const float before = limbBody->velocity().y;
  s.Steps(3);  // enter, then stay twice
  EXPECT_NEAR(limbBody->velocity().y - before, 1.5f, 0.05f);
}

TEST(WeaponShove, ALimbWithoutABodyIsLeftAlone) {
  WeaponsScene s;
  Weapon weapon(s);
  engine::GameObject* loose = s.world().CreateObject("Loose");
  loose->SetTag("EnemyLimb");
  auto* sphere = loose->AddComponent<engine::SphereCollider>();
  s.Step();
  weapon.body->SetVelocity(Vec3(1, 0, 0));
  weapon.contact->Shove(*sphere);  // nothing to push; must not fail
  EXPECT_EQ(sphere->attachedRigidbody(), nullptr);
}

TEST(WeaponPickup, ACoinIsCountedOnceDestroyedWholeAndSounded) {
  WeaponsScene s;
  engine::GameObject* coin = MakePickup(s, "Coin", Vec3(0, 0, 1));
  engine::Ref<engine::GameObject> coinRef(coin);
  // Two weapon colliders sweep it in the same step: it still counts once.
  Weapon first(s), second(s);
  s.Step();
  EXPECT_EQ(game::GameplayManager::collectedCoin, 1);
  EXPECT_FALSE(coinRef) << "the whole coin goes, not only its collider";
  EXPECT_EQ(s.source->oneShotCount(), 1);
  EXPECT_EQ(s.source->lastOneShot(), s.audio->coin.asset);
}

TEST(WeaponPickup, AKeyRaisesThePendingKeyFliesToThePanelAndGoes) {
  WeaponsScene s;
  s.Step();
  engine::GameObject* key = MakePickup(s, "Key", Vec3(0, 0, -1));
  engine::Ref<engine::GameObject> keyRef(key);
  Weapon weapon(s);
  s.Step();
  EXPECT_TRUE(game::WeaponSelectManager::addKey);
  EXPECT_FALSE(keyRef);
  EXPECT_EQ(game::GameplayManager::collectedCoin, 0);
  EXPECT_EQ(s.source->oneShotCount(), 0);
}

TEST(WeaponPickup, OtherTagsAreIgnored) {
  WeaponsScene s;
  engine::GameObject* wall = MakePickup(s, "Wall", Vec3(0, 0, 1));
  engine::Ref<engine::GameObject> wallRef(wall);
  Weapon weapon(s);
  s.Steps(2);
  EXPECT_TRUE(wallRef);
  EXPECT_EQ(game::GameplayManager::collectedCoin, 0);
  EXPECT_FALSE(game::WeaponSelectManager::addKey);
}

TEST(WeaponPickup, NoCoinSoundWhileSoundIsOff) {
  WeaponsScene s;
  s.audio->audioEnabled = false;
  MakePickup(s, "Coin", Vec3(0, 0, 1));
  Weapon weapon(s);
  s.Step();
  EXPECT_EQ(game::GameplayManager::collectedCoin, 1);
  EXPECT_EQ(s.source->oneShotCount(), 0);
}

}  // namespace
}  // namespace weapons_test
