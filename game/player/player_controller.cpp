// PlayerController: creation, phases, gates, enemy weapon contacts and power-ups.
#include "game/player/player_controller.h"

#include "engine/animation/animator.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/camera_controller.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/weapons/tip_controller.h"
#include "game/weapons/weapon_extendable.h"
#include "services/remote_config.h"
#include "services/services.h"

#include <array>

namespace game {

namespace {

const PlayCounter kChargeEffects{"particles.charge"};
// Each power-up taken into a level, by type (Sticky first).
const PlayCounter kPowerUpsUsed[] = {PlayCounter{"powerUp.used.Sticky"}, PlayCounter{"powerUp.used.Force"},
                                     PlayCounter{"powerUp.used.Push"},   PlayCounter{"powerUp.used.Circular"},
                                     PlayCounter{"powerUp.used.Drill"},  PlayCounter{"powerUp.used.Whip"}};

// An unset reference is skipped, so callers can switch optional weapons and effects without
// checking each one.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void PlayerController::Awake() {
  Singleton<PlayerController>::Store(this);
  Rigidbody = GetComponent<engine::Rigidbody>();
  SetRagdollBodies();
  // Must follow SetRagdollBodies, because it walks the list that call fills; on an empty list no
  // body would be made kinematic.
  SetRagdollBodiesDynamic(false);
  // The flag is static and outlives the instance, so a newly created player has to clear what an
  // earlier one left.
  isDead = false;
  if (weaponBody) weaponLocalPosition = weaponBody->transform().localPosition();
  // Start takes the step again; holding it already means a reset that comes
  // before the first run cannot restore a step of zero.
  fixedDelta = time().fixedDeltaTime();
}

void PlayerController::Start() {
  // Friction is written into a shared material, so a zero left there by the push weapon would last
  // until something writes 1 again.
  SetEnemyPhysicMaterial(true);
  fixedDelta = time().fixedDeltaTime();
  // Zero is accepted and only negatives are refused. With 0, DeathRoutine counts just the
  // manager's deathTimer before it hides the revive button.
  const int remote = services::Services::GetRemoteConfig().GetInt(deathCountdownRemote, deathCountdown);
  if (remote < 0)
    engine::log::Warn("PlayerController: \"{}\" is {}; keeping a countdown of {} s", deathCountdownRemote, remote,
                      deathCountdown);
  else
    deathCountdown = remote;
}

// Only authored fields are visited. State that is filled in while running, such as Rigidbody,
// ragdollBodies, speed, immune and fixedDelta, is left out.
void PlayerController::VisitFields(engine::FieldVisitor& v) {
  v.Field("playerAnimator", playerAnimator);
  v.Field("chargeParticle", chargeParticle);
  v.Field("reviveButton", reviveButton);
  v.Field("countdownText", countdownText);
  v.Field("deathCountdown", deathCountdown);
  v.Field("enemyPhysicMaterial", enemyPhysicMaterial);
  v.Field("ragdollPivot", ragdollPivot);
  v.Field("ragdollVelocity", ragdollVelocity);
  v.Field("ragdollWeaponAngularVelocity", ragdollWeaponAngularVelocity);
  v.Field("tipController", tipController);
  v.Field("weaponAnimator", weaponAnimator);
  v.Field("weaponBody", weaponBody);
  v.Field("weaponCollider", weaponCollider);
  v.Field("weaponLimitY", weaponLimitY);
  v.Field("weaponTopLimitX", weaponTopLimitX);
  v.Field("weaponBottomLimitX", weaponBottomLimitX);
  v.Field("weaponSpeed", weaponSpeed);
  v.Field("weaponExtendable", weaponExtendable);
  v.Field("canRotateWeapon", canRotateWeapon);
  v.Field("mainWeapon", mainWeapon);
  v.Field("pushWeapon", pushWeapon);
  v.Field("forceWeapon", forceWeapon);
  v.Field("stickyWeapon", stickyWeapon);
  v.Field("circularWeapon", circularWeapon);
  v.Field("drillWeapon", drillWeapon);
  v.Field("whipWeapon", whipWeapon);
  v.Field("canMove", canMove);
  v.Field("canRotate", canRotate);
  v.Field("canOverride", canOverride);
  v.Field("turnSpeed", turnSpeed);
  v.Field("turnDamp", turnDamp);
  v.Field("angleUpPerSec", angleUpPerSec);
  v.Field("angleSpeed", angleSpeed);
  v.Field("stopDistance", stopDistance);
  v.Field("turnDistance", turnDistance);
  v.Field("speedUpPerSec", speedUpPerSec);
  v.Field("speedDownPerSec", speedDownPerSec);
  v.Field("moveSpeed", moveSpeed);
  v.Field("chargeSpeed", chargeSpeed);
  v.Field("reviveImmunityTime", reviveImmunityTime);
  v.Field("chargeIndicatorPanel", chargeIndicatorPanel);
  v.Field("powerTarget", powerTarget);
  v.Field("decreasePerSec", decreasePerSec);
  v.Field("increaseAmount", increaseAmount);
  v.Field("slowTimeAmount", slowTimeAmount);
}

void PlayerController::HoldInPlace(engine::Rigidbody* body) {
  if (!body) return;
  // The pose is read from the transform because the Reset movement has just written its new
  // position there.
  body->MovePosition(body->transform().position());
  body->MoveRotation(body->transform().rotation());
}

void PlayerController::SetMoving(bool moving) {
  if (playerAnimator) playerAnimator->SetBool("Moving", moving);
}

void PlayerController::BeginGameplay() {
  running = true;
  SetMoving(true);
  // moveSpeed is the speed to work up to: CharacterMovement starts its own currentSpeed at 0 and
  // steps it from there.
  SetCharacterMovement(MovementType::Normal, moveSpeed);
  SetWeaponMovement(WeaponMovementTypes::Normal);
  CameraController::SetMainMode(CameraMode::FPS);
  // Undoes BeginCharge, which turns the collider into a trigger; without this the weapon would
  // pass through enemies on the next run.
  if (weaponCollider) weaponCollider->SetIsTrigger(false);
  isDead = false;
}

// --- contacts -----------------------------------------------------------------

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  // The gates work whatever state the player is in; switching the gate off
  // first means it can never fire twice.
  if (object.CompareTag(tags::kVictory)) {
    other.SetEnabled(false);
    BeginCharge();
  } else if (object.CompareTag(tags::kThrow)) {
    other.SetEnabled(false);
    BeginThrow();
  } else if (object.CompareTag(tags::kEnemyWeapon)) {
    // A second contact while the ragdoll lies there would otherwise count another death and
    // restart the revive countdown.
    if (isDead || immune) return;
    EnemyWeaponContact(other.attachedRigidbody());
  }
}

// Solid contacts arrive here and trigger contacts in OnTriggerEnter; both end in
// EnemyWeaponContact. If both come for one hit, the first sets isDead and the second is dropped.
void PlayerController::OnCollisionEnter(const engine::Collision& collision) {
  // The tag may sit on the collider's own object or on the body's it belongs to.
  const bool enemyWeapon = (collision.gameObject && collision.gameObject->CompareTag(tags::kEnemyWeapon)) ||
                           (collision.collider && collision.collider->gameObject().CompareTag(tags::kEnemyWeapon));
  if (!enemyWeapon) return;
  if (isDead || immune) return;
  EnemyWeaponContact(collision.rigidbody);
}

// The body may be null, as a collider need not belong to one. The search for the carrier is then
// skipped and the player still dies.
void PlayerController::EnemyWeaponContact(engine::Rigidbody* weaponOwnerBody) {
  EnemyController* enemy = nullptr;
  if (weaponOwnerBody) {
    // A weapon body on the "Weapon" layer hangs under its enemy; any other
    // body is the enemy's own.
    const int weaponLayer = engine::Layers::NameToLayer(layers::kWeapon);
    engine::GameObject& bodyObject = weaponOwnerBody->gameObject();
    // A negative index means the project has no such layer; the body is then treated as the
    // enemy's own.
    if (weaponLayer >= 0 && bodyObject.layer() == weaponLayer) {
      // Only the direct parent is looked at, so a weapon body nested deeper under its enemy finds
      // no carrier.
      if (engine::Transform* parent = bodyObject.transform().parent())
        enemy = parent->gameObject().GetComponent<EnemyController>();
    } else {
      enemy = bodyObject.GetComponent<EnemyController>();
    }
  }
  if (enemy) enemy->Kill(false);
  // Which weapon killed, for whoever reads a run's log to tune a level.
  const engine::Vec3 at = transform().position();
  // With a carrier found, a line reads like "killed by 'Spear' of 'Guard' at x 1.2 z 40.0";
  // without one the "of" part is empty, and without a body the name is "?".
  engine::log::Info("PlayerController: killed by '{}'{} at x {:.1f} z {:.1f}",
                    weaponOwnerBody ? weaponOwnerBody->gameObject().name() : "?",
                    enemy ? fmt::format(" of '{}'", enemy->gameObject().name()) : std::string(), at.x, at.z);
  // An enemy weapon whose carrier cannot be found still kills.
  Death();
}

// --- gates ----------------------------------------------------------------------

void PlayerController::BeginCharge() {
  if (tipController) tipController->gameObject().SetActive(true);
  // ChargeMovement moves by the chargeSpeed field itself; the value passed here is only stored in
  // speed.
  SetCharacterMovement(MovementType::Charge, chargeSpeed);
  SetWeaponMovement(WeaponMovementTypes::Static);
  CameraController::SetMainMode(CameraMode::TPS);
  if (GameplayManager* manager = GameplayManager::Main()) manager->BeginCharge();
  SetShown(chargeParticle, true);
  if (chargeParticle) kChargeEffects.Add();  // the trail plays whenever it is shown
  SetShown(stickyWeapon, false);
  // As a trigger the lance passes through bodies during the charge instead of being stopped by
  // them.
  if (weaponCollider) weaponCollider->SetIsTrigger(true);
  // A power-up ends at this gate: Null brings the main weapon back and restores enemy friction.
  SetPowerUp(PowerUpType::Null);
}

void PlayerController::BeginThrow() {
  if (TipController* tip = TipController::Main()) tip->StartThrow();
  SetMoving(false);
  // The throw animation's release moment reaches the lance tip, which calls Throw().
  if (weaponAnimator) weaponAnimator->SetTrigger("Throw");
  CameraController::SetMainMode(CameraMode::BeforeFollow);
  // Idle stops the charge run and starts no other routine, so nothing drives the character forward
  // during the throw.
  SetCharacterMovement(MovementType::Idle, 0.0f);
  // Starts the slow motion and the tap charge together. Both last until Throw or ResetGameplay
  // switches them off, so time stays slowed for as long as neither is called.
  SetActiveChargeRoutine(true);
  if (GameplayManager* manager = GameplayManager::Main()) manager->BeginThrow();
  SetShown(chargeParticle, false);
}

// Restores normal time and the physics step and ends the tapping. chargeAmount keeps its last
// value, since only the start of the next ChargeRoutine zeroes it, so it can still be read after
// the release.
void PlayerController::Throw() {
  SetActiveChargeRoutine(false);
  CameraController::SetMainMode(CameraMode::Follow);
}

// Can be called from any phase: each step undoes something that the run, charge, throw or death
// may have left on, and does no harm if it was not.
void PlayerController::ResetGameplay() {
  running = false;
  isDead = false;
  SetMoving(false);
  // Comes before the Reset movement: this stands the character upright where it lies, then Reset
  // takes it to the origin and holds it there.
  SetActiveRagdoll(false);
  if (tipController) tipController->gameObject().SetActive(false);
  SetWeaponMovement(WeaponMovementTypes::Disabled);
  // Every level starts at the world origin.
  SetCharacterMovement(MovementType::Reset, 0.0f);
  CameraController::SetMainMode(CameraMode::TPS);
  if (weaponBody) weaponBody->SetRotation(engine::kIdentity);
  HoldInPlace(weaponBody.get());
  if (tipController) tipController->ResetTip();
  SetShown(chargeParticle, false);
  // Also sets the time scale back to 1, so a reset in the middle of a throw does not leave the
  // next level in slow motion.
  SetActiveChargeRoutine(false);
  SetPowerUp(PowerUpType::Null);
  // A countdown left running would go on writing its text and hide the revive button when it ran
  // out.
  if (deathRoutine) StopRoutine(deathRoutine);
}

// --- power-ups ------------------------------------------------------------------

engine::GameObject* PlayerController::WeaponFor(PowerUpType type) const {
  // There is no default case: Null and any number outside the enum fall through to the main
  // weapon. The result is null when the chosen reference is unset.
  switch (type) {
    case PowerUpType::Sticky: return stickyWeapon.get();
    case PowerUpType::Force: return forceWeapon.get();
    case PowerUpType::Push: return pushWeapon.get();
    case PowerUpType::Circular: return circularWeapon.get();
    case PowerUpType::Drill: return drillWeapon.get();
    case PowerUpType::Whip: return whipWeapon.get();
    case PowerUpType::Null: break;
  }
  return mainWeapon.get();
}

// Goes back to the plain main weapon first and then swaps, so changing from Drill to Whip needs no
// knowledge of what was held before.
void PlayerController::SetPowerUp(PowerUpType type) {
  // This check also keeps the index into kPowerUpsUsed within its six entries.
  if (static_cast<int>(type) < 0 || static_cast<int>(type) > static_cast<int>(PowerUpType::Whip))
    type = PowerUpType::Null;
  powerUpType = type;
  if (GameplayManager* manager = GameplayManager::Main()) SetShown(manager->powerUpPanel, false);

  SetShown(mainWeapon, true);
  SetShown(stickyWeapon, false);
  SetShown(forceWeapon, false);
  SetShown(pushWeapon, false);
  SetEnemyPhysicMaterial(true);
  SetShown(circularWeapon, false);
  SetShown(drillWeapon, false);
  SetShown(whipWeapon, false);
  if (type == PowerUpType::Null) return;

  // Null has no counter, so the index is one less than the type: Sticky (1) uses entry 0 and Whip
  // (6) entry 5. The table must keep the order of the enum.
  kPowerUpsUsed[static_cast<int>(type) - 1].Add();
  // Showing a weapon object is what switches its behaviour on.
  SetShown(mainWeapon, false);
  if (engine::GameObject* weapon = WeaponFor(type)) weapon->SetActive(true);
  // The push weapon shoves enemies about: they slide freely while it is held.
  if (type == PowerUpType::Push) SetEnemyPhysicMaterial(false);
}

// The cast may give a value that names no power-up; SetPowerUp checks the range.
void PlayerController::SetPowerUpIndex(int index) { SetPowerUp(static_cast<PowerUpType>(index)); }

// Changes the asset in place, so every body that uses it is affected at once, with 1 for grip and
// 0 for sliding.
void PlayerController::SetEnemyPhysicMaterial(bool useFriction) {
  engine::PhysicMaterial* material = enemyPhysicMaterial.get();
  if (!material) return;
  const float friction = useFriction ? 1.0f : 0.0f;
  material->dynamicFriction = friction;
  material->staticFriction = friction;
}

// An enemy's death makes the extendable weapon throw only while its object is active in the scene;
// with another weapon shown, the call does nothing.
void PlayerController::EnemyDeath() {
  if (weaponExtendable && weaponExtendable->gameObject().activeInHierarchy()) weaponExtendable->Throw();
}

}  // namespace game
