/*
 * Builds a complete player scene in the constructor of PlayerRig and hands the tests pointers to
 * its parts. A test describes what differs through RigOptions, usually by way of Level or
 * Authored, and then moves time on itself with Step and Steps. The game keeps some state in
 * statics that outlive a world, so the constructor resets those before it creates anything.
 * Objects are created and wired under one construction scope, and the test's own changes to the
 * player come last, before the components wake. The destructor empties the world before it lets go
 * of the services.
 */
#pragma once
// A small player scene on the headless driver, built in code: the character
// with its weapon, two ragdoll limbs and a trigger, the camera rig with its
// pivots, the drag input, a route of a few points with enemies, and a gameplay
// manager for the death timer and the power-up panel. The screen is 1080
// pixels wide; frames last one physics step (0.02 s) unless a test says so.
#include "engine/app/headless_driver.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/camera_controller.h"
#include "game/player/input_manager.h"
#include "game/player/player_controller.h"
#include "game/shared/game_tags.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/weapons/tip_controller.h"
#include "game/weapons/weapon_extendable.h"
#include "game/world/map_controller.h"
#include "services/scoped_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace player_test {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using game::CameraController;
using game::CameraMode;
using game::EnemyController;
using game::PlayerController;

// Used both as the physics step and as the default frame length, so one Step is one physics step
// and 50 of them make a second.
inline constexpr float kStep = 0.02f;
inline constexpr int kScreenWidth = 1080;
inline constexpr int kScreenHeight = 1920;

struct RigOptions {
  // Without other options the route runs straight along z, so the character's heading stays at 0
  // unless something steers it.
  std::vector<Vec3> route{{0, 0, 10}, {0, 0, 20}, {0, 0, 30}};
  // Enemies of the level, by position and status.
  struct Enemy {
    Vec3 position;
    EnemyController::CameraStatus status = EnemyController::CameraStatus::Deactivated;
  };
  std::vector<Enemy> enemies;
  // The tuning the services start with, as a JSON object. An empty object leaves the authored
  // values alone.
  std::string tuningJson = "{}";
  // Handed to the gameplay manager. At 0 the revive countdown starts ticking at once, and its
  // first change comes after 1 s.
  float deathTimer = 0.0f;
  // Last word on the player's authored fields before anything wakes.
  std::function<void(PlayerController&)> author;
};

// Options in one call: the route, the enemies, last touches to the player.
inline RigOptions Level(std::vector<Vec3> route, std::vector<RigOptions::Enemy> enemies = {},
                        std::function<void(PlayerController&)> author = {}) {
  RigOptions o;
  o.route = std::move(route);
  o.enemies = std::move(enemies);
  o.author = std::move(author);
  return o;
}
// Keeps the default route and has no enemies, for tests that only change fields of the player.
inline RigOptions Authored(std::function<void(PlayerController&)> author) {
  RigOptions o;
  o.author = std::move(author);
  return o;
}

class PlayerRig {
 public:
  // Everything is authored before anything wakes, so the order of the blocks matters only where
  // one object is the parent of another or is referred to by it.
  explicit PlayerRig(const RigOptions& options = {})
      : services_(std::make_unique<services::ScopedServices>(options.tuningJson)),
        driver_(1, kScreenWidth, kScreenHeight) {
    engine::World& w = driver_.world();
    w.MakeCurrent();
    w.time().SetFixedDeltaTime(kStep);
    // These statics live as long as the process, so without the resets a test would start with the
    // death flag, charge, drag or thrown bodies of the one before it.
    PlayerController::isDead = false;
    PlayerController::chargeAmount = 0.0f;
    game::InputManager::delta = Vec2(0.0f);
    game::TipController::thrownBodies.clear();
    game::GameplayManager::ResetSharedState();
    game::BruskPanelController::ResetSwitches();
    game::BruskPanelController::CanPlayAds = false;  // no banner requests in these scenes

    // Lives until the end of the constructor, which holds back waking until every field is set,
    // including the changes made by options.author.
    engine::World::Construction construction(w);
    auto make = [&](const char* name, engine::Transform* parent = nullptr) { return w.CreateObject(name, parent); };

    // The gameplay manager, without a level catalogue: it only times the death report here.
    engine::GameObject* managerObject = make("Gameplay");
    manager = managerObject->AddComponent<game::GameplayManager>();
    manager->dontSpawnAtStart = true;
    // Must be set here, as the rig gives the player no timer of its own.
    manager->deathTimer = options.deathTimer;
    powerUpPanel = make("PowerUpPanel");
    manager->powerUpPanel = powerUpPanel;

    // The character: a kinematic body with a trigger capsule.
    engine::GameObject* playerObject = make("Player");
    playerObject->SetTag(game::tags::kPlayer);
    body = playerObject->AddComponent<engine::Rigidbody>();
    // Kinematic, so code moves the character and forces or gravity do not.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* trigger = playerObject->AddComponent<engine::CapsuleCollider>();
    trigger->SetIsTrigger(true);
    player = playerObject->AddComponent<PlayerController>();

    // The weapon: a kinematic pole held in front of the character.
    engine::GameObject* weaponObject = make("Weapon", &playerObject->transform());
    weaponObject->SetTag(game::tags::kWeapon);
    weaponObject->SetLayer(engine::Layers::NameToLayer(game::layers::kWeapon));
    weaponObject->transform().SetLocalPosition({0.3f, 1.2f, 0.5f});
    weapon = weaponObject->AddComponent<engine::Rigidbody>();
    weapon->SetIsKinematic(true);
    weapon->SetUseGravity(false);
    weapon->SetConstraints(engine::RigidbodyConstraints::FreezePosition);
    weaponCollider = weaponObject->AddComponent<engine::BoxCollider>();
    weaponCollider->SetSize({0.1f, 0.1f, 3.0f});
    // Centred half its length ahead, the 3-unit pole starts at the weapon's pivot. In the
    // character's frame it reaches from z 0.5 to 3.5 and so meets obstacles well before the body
    // does.
    weaponCollider->SetCenter({0.0f, 0.0f, 1.5f});

    // The weapons the power-ups swap between.
    auto weaponObjectNamed = [&](const char* name) { return make(name, &weaponObject->transform()); };
    player->mainWeapon = weaponObjectNamed("Main");
    player->stickyWeapon = weaponObjectNamed("Sticky");
    player->forceWeapon = weaponObjectNamed("Force");
    player->pushWeapon = weaponObjectNamed("Push");
    player->circularWeapon = weaponObjectNamed("Circular");
    player->drillWeapon = weaponObjectNamed("Drill");
    player->whipWeapon = weaponObjectNamed("Whip");
    engine::GameObject* extendable = weaponObjectNamed("Extendable");
    extendableWeapon = extendable->AddComponent<game::WeaponExtendable>();
    player->weaponExtendable = extendableWeapon;

    // The lance tip, off until the charge run.
    engine::GameObject* tipObject = make("Tip", &weaponObject->transform());
    tip = tipObject->AddComponent<game::TipController>();
    // Switched off while waking is still held back, so the tip starts the scene inactive.
    tipObject->SetActive(false);

    // Two ragdoll limbs under a pivot (the pivot is a body too).
    engine::GameObject* pivot = make("RagdollPivot", &playerObject->transform());
    pivot->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    // The order of limbs is relied on by tests: index 0 is the pivot and index 1 the head, which
    // starts 1.0 + 0.6 = 1.6 above the character's origin.
    limbs.push_back(pivot->AddComponent<engine::Rigidbody>());
    engine::GameObject* head = make("Head", &pivot->transform());
    head->transform().SetLocalPosition({0.0f, 0.6f, 0.0f});
    limbs.push_back(head->AddComponent<engine::Rigidbody>());
    for (engine::Rigidbody* limb : limbs) {
      limb->gameObject().AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
      limb->SetUseGravity(false);
    }

    countdown = make("Countdown")->AddComponent<game::UiText>();
    reviveButton = make("ReviveButton");
    reviveButton->SetActive(false);
    chargeParticle = make("ChargeParticle");
    chargeParticle->SetActive(false);
    chargePanel = make("ChargePanel");
    chargePanel->SetActive(false);
    needle = &make("Needle", &chargePanel->transform())->transform();

    enemyMaterial = std::make_shared<engine::PhysicMaterial>("EnemyMaterial");
    // Neither 0 nor 1, the two values the player sets, so a test can tell whether the player has
    // written the friction.
    enemyMaterial->staticFriction = 0.4f;
    enemyMaterial->dynamicFriction = 0.4f;

    PlayerController& p = *player;
    p.weaponBody = weapon;
    p.weaponCollider = weaponCollider;
    p.tipController = tip;
    p.ragdollPivot = &pivot->transform();
    // The death test depends on these numbers: seen by a character turned 90° to the right, (0, 2,
    // 5) becomes (−5, 2, 0).
    p.ragdollVelocity = {0.0f, 2.0f, 5.0f};
    p.ragdollWeaponAngularVelocity = {3.0f, 0.0f, 0.0f};
    p.countdownText = countdown;
    p.reviveButton = reviveButton;
    p.chargeParticle = chargeParticle;
    p.chargeIndicatorPanel = chargePanel;
    p.powerTarget = needle;
    p.enemyPhysicMaterial = engine::AssetRef<engine::PhysicMaterial>("Assets/Materials/Enemy", enemyMaterial);
    // Speeds are in units per second. With frames of 0.02 s, moveSpeed 5 is 0.1 a frame and
    // chargeSpeed 10 is 0.2, which is what the distance checks are worked out from.
    p.moveSpeed = 5.0f;
    p.chargeSpeed = 10.0f;
    p.speedUpPerSec = 10.0f;
    p.speedDownPerSec = 20.0f;
    p.stopDistance = 3.0f;
    p.turnDistance = 8.0f;
    p.angleUpPerSec = 360.0f;
    p.angleSpeed = 90.0f;
    p.turnDamp = 0.5f;
    p.turnSpeed = 0.1f;
    p.canRotate = true;
    p.canOverride = true;
    p.weaponLimitY = 45.0f;
    p.weaponTopLimitX = 30.0f;
    p.weaponBottomLimitX = 20.0f;
    p.weaponSpeed = 0.5f;
    p.decreasePerSec = 0.5f;
    p.increaseAmount = 0.15f;
    p.slowTimeAmount = 0.2f;
    // Countdown and immunity tests have their times worked out from this 6 and the 1 s below, so
    // changing either means changing those tests.
    p.deathCountdown = 6;
    p.reviveImmunityTime = 1.0f;

    // The camera rig: pivots on the character, the death view and the finish.
    engine::GameObject* cameraObject = make("Camera");
    camera = cameraObject->AddComponent<CameraController>();
    // The first three pivots are children of the character and move and turn with it. The one for
    // the throw has no parent and stays at its place in the world.
    fpsPivot = &make("FpsPivot", &playerObject->transform())->transform();
    fpsPivot->SetLocalPosition({0.0f, 1.7f, 0.2f});
    tpsPivot = &make("TpsPivot", &playerObject->transform())->transform();
    tpsPivot->SetLocalPosition({0.0f, 3.0f, -4.0f});
    tpsPivot->SetLocalRotation(engine::Euler(20.0f, 0.0f, 0.0f));
    deathPivot = &make("DeathPivot", &playerObject->transform())->transform();
    deathPivot->SetLocalRotation(engine::Euler(45.0f, 30.0f, 0.0f));
    beforeThrowPivot = &make("BeforeThrowPivot")->transform();
    beforeThrowPivot->SetPosition({0.0f, 5.0f, 40.0f});
    camera->fpsPivot = fpsPivot;
    camera->tpsPivot = tpsPivot;
    camera->deathPivot = deathPivot;
    camera->beforeThrowPivot = beforeThrowPivot;
    camera->interpolationSpeed = 0.1f;
    camera->deathSpeed = 0.05f;

    input = make("Input")->AddComponent<game::InputManager>();
    // At 100 on a screen 1080 wide, a drag of 54 pixels gives 100 × 54 / 1080 = 5.
    input->sensitivity = 100.0f;

    // The level: route points and enemies under a map controller.
    engine::GameObject* level = make("Level");
    map = level->AddComponent<game::MapController>();
    engine::GameObject* route = make("Route", &level->transform());
    // Points are created as children in the order of options.route.
    for (const Vec3& point : options.route) make("Point", &route->transform())->transform().SetPosition(point);
    map->movementSlot = &route->transform();
    engine::GameObject* enemySlot = make("Enemies", &level->transform());
    map->enemySlot = &enemySlot->transform();
    for (const RigOptions::Enemy& e : options.enemies) {
      engine::GameObject* enemyObject = make("Enemy", &enemySlot->transform());
      enemyObject->transform().SetPosition(e.position);
      EnemyController* enemy = enemyObject->AddComponent<EnemyController>();
      // Set while waking is still held back, so the enemy wakes with the status the test asked
      // for.
      enemy->cameraStatus = e.status;
      // Kept in the order of options.enemies, so a test finds its enemy under the same index.
      enemies.push_back(enemy);
    }

    // Runs after the defaults above, so whatever a test sets here wins. It is skipped when no
    // function was given.
    if (options.author) options.author(p);
  }

  // The order matters: services_ is released in this body, before the member driver_ is destroyed,
  // so the world has to be emptied first or its components would go down without their services.
  ~PlayerRig() {
    driver_.ResetWorld();
    services_.reset();
    game::BruskPanelController::ResetSwitches();
  }

  engine::HeadlessDriver& driver() { return driver_; }
  engine::World& world() { return driver_.world(); }
  engine::Time& time() { return driver_.time(); }

  void Step(float seconds = kStep) { driver_.Step(seconds); }
  void Steps(int frames, float seconds = kStep) { driver_.StepFrames(frames, seconds); }

  // The character's heading about world up, in degrees (positive to the right).
  float Heading() const {
    // The forward direction is flattened onto the ground, so pitch does not count. A character
    // facing along +x gives 90.
    const Vec3 f = player->transform().forward();
    return engine::SignedAngle(engine::axis::kForward, Vec3(f.x, 0.0f, f.z), engine::axis::kUp);
  }

  // The raw pointers below belong to the world and are valid only while the rig lives and its
  // world is not reset.
  game::GameplayManager* manager = nullptr;
  PlayerController* player = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Rigidbody* weapon = nullptr;
  engine::BoxCollider* weaponCollider = nullptr;
  game::WeaponExtendable* extendableWeapon = nullptr;
  game::TipController* tip = nullptr;
  std::vector<engine::Rigidbody*> limbs;
  game::UiText* countdown = nullptr;
  engine::GameObject* reviveButton = nullptr;
  engine::GameObject* chargeParticle = nullptr;
  engine::GameObject* chargePanel = nullptr;
  engine::GameObject* powerUpPanel = nullptr;
  engine::Transform* needle = nullptr;
  // Shared with the player's asset reference, so tests see the friction that the player writes.
  std::shared_ptr<engine::PhysicMaterial> enemyMaterial;
  CameraController* camera = nullptr;
  engine::Transform* fpsPivot = nullptr;
  engine::Transform* tpsPivot = nullptr;
  engine::Transform* deathPivot = nullptr;
  engine::Transform* beforeThrowPivot = nullptr;
  game::InputManager* input = nullptr;
  game::MapController* map = nullptr;
  std::vector<EnemyController*> enemies;

 private:
  // Declared before driver_, so it is constructed first and the world is created with its services
  // already there.
  std::unique_ptr<services::ScopedServices> services_;
  engine::HeadlessDriver driver_;
};

inline float AngleBetween(const Quat& a, const Quat& b) { return engine::Angle(a, b); }

}  // namespace player_test
