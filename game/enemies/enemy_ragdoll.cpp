// EnemyController, ragdoll facet: pose following, limb lookups, pushes,
// falling and recovery, dropped objects, damage, death, the camera status and
// the health bar.
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_zone_controller.h"
#include "game/enemies/health_bar_controller.h"
#include "game/enemies/player_link.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/report/play_counter.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/world/map_controller.h"

#include <cmath>

namespace game {

using engine::Quat;
using engine::Vec3;

namespace {

// Added to behind the guard in Kill, so one enemy counts once however it died.
const PlayCounter kKilled{"enemy.killed"};

// Pose-following strength of one limb: limp value to full value by translationPower.
float LimbStrength(const EnemyController::Limb& limb, float translationPower) {
  // With 0.1 limp, 0.9 full and a power of 0.5 the strength is 0.5; power 0 gives the limp value.
  return engine::Lerp(limb.ragdollTranslation, limb.animationTranslation, translationPower);
}

// A copy of a template, loading it first when only its path is known.
engine::GameObject* Spawn(engine::World& world, const engine::TemplateRef& ref, const Vec3& position,
                          const Quat& rotation, engine::Transform* parent) {
  std::shared_ptr<engine::Template> source = ref.asset;
  if (!source && !ref.path.empty()) source = engine::Resources::Load<engine::Template>(ref.path);
  if (!source) return nullptr;
  return source->Instantiate(world, position, rotation, parent);
}

// A uniformly distributed rotation (Shoemake's method).
Quat RandomRotation(engine::Random& random) {
  // The squares of a and b add up to (1 - u1) + u1 = 1, so the quaternion already has unit length
  // and Normalized only removes rounding.
  const float u1 = random.Value(), u2 = random.Value() * 2.0f * engine::kPi, u3 = random.Value() * 2.0f * engine::kPi;
  const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
  return engine::Normalized(Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace

// --- the ragdoll ----------------------------------------------------------------

void EnemyController::SetActiveRagdoll() {
  // Call this once per enemy: it starts a RagdollRoutine, whose loop has no exit of its own, and a
  // second one would move the same limbs again.
  if (animationRenderer) animationRenderer->gameObject().SetActive(false);
  if (animationTarget) animationTarget->SetActive(false);
  if (ragdollRenderer && !isRobot) ragdollRenderer->gameObject().SetActive(true);
  if (ragdollTarget) ragdollTarget->SetActive(true);
  StartRoutine(RagdollRoutine());
}

// Places the limbs on their animated bones once, then on fixed steps pulls each limb part of the
// way towards its bone. The physics still acts on the bodies, so a low strength looks limp and a
// high one follows the animation.
engine::Routine EnemyController::RagdollRoutine() {
  // Parents come before their children in limbs, so each limb lands on its
  // bone after its parent has been placed.
  for (Limb& limb : limbs) {
    engine::Rigidbody* body = limb.ragdoll.get();
    if (!body) continue;
    body->SetDrag(drag);
    body->SetAngularDrag(angularDrag);
    body->SetUseGravity(true);
    if (engine::Transform* bone = limb.animation.get())
      body->transform().SetPositionAndRotation(bone->position(), bone->rotation());
  }
  while (true) {
    co_await engine::WaitFixedStep{};
    // Normally the pull needs some translationPower and ground contact. With
    // alternativeTranslation it also runs in the air and at power 0, where a limb's
    // ragdollTranslation alone gives its strength.
    if (!alternativeTranslation && !(translationPower > 0.0f && Grounded())) continue;
    for (size_t i = 0; i < limbs.size(); ++i) {
      Limb& limb = limbs[i];
      engine::Rigidbody* body = limb.ragdoll.get();
      engine::Transform* bone = limb.animation.get();
      if (!body || !bone) continue;
      const float s = LimbStrength(limb, translationPower);
      // A limb without strength is left wholly to the physics. The test has to come before the
      // powers below, since pow(0, 0) is 1 and would turn a limp limb.
      if (!(s > 0.0f)) continue;
      // Only the first limb's position is shaped by positionalPower. At s = 0.5, power 2 and
      // positionalMul 1 it closes a quarter of its gap per step, while the other limbs close half
      // of theirs.
      const float e = i == 0 ? std::pow(s, positionalPower) : s;
      // Clamped so that a positionalMul above 1 cannot carry the limb past its bone.
      const float k = engine::Clamp01(e * positionalMul);
      const Vec3 at = body->position();
      body->MovePosition(at + (bone->position() - at) * k);
      body->MoveRotation(engine::Lerp(body->rotation(), bone->rotation(), std::pow(s, rotationalPower) * rotationalMul));
    }
  }
}

// The enum value is used directly as the position in limbs, so the order of that list must match
// LimbIndex. Null comes back for an index outside the list and for a limb without a body.
engine::Rigidbody* EnemyController::GetRagdollLimb(LimbIndex limbIndex) const {
  const auto i = static_cast<int>(limbIndex);
  if (i < 0 || i >= static_cast<int>(limbs.size())) return nullptr;
  return limbs[static_cast<size_t>(i)].ragdoll.get();
}

EnemyController::LimbIndex EnemyController::GetLimbIndex(const engine::Rigidbody* body) const {
  // Without this test a null body would match the first limb whose ragdoll reference is empty.
  if (!body) return LimbIndex::Null;
  for (size_t i = 0; i < limbs.size(); ++i)
    if (limbs[i].ragdoll.get() == body) return static_cast<LimbIndex>(i);
  return LimbIndex::Null;
}

// Lists the limbs further out than the given one, without that limb itself. The lists are flat:
// Spine names the forearms as well as the upper arms, so callers need not follow the chain. Limbs
// with nothing listed beyond them give an empty list.
std::vector<EnemyController::LimbIndex> EnemyController::GetConnectedLimbs(LimbIndex limbIndex) {
  switch (limbIndex) {
    case LimbIndex::LeftUpLeg:
      return {LimbIndex::LeftLeg};
    case LimbIndex::RightUpLeg:
      return {LimbIndex::RightLeg};
    case LimbIndex::Spine:
      return {LimbIndex::Head, LimbIndex::LeftArm, LimbIndex::LeftForeArm, LimbIndex::RightArm,
              LimbIndex::RightForeArm};
    case LimbIndex::LeftArm:
      return {LimbIndex::LeftForeArm};
    case LimbIndex::RightArm:
      return {LimbIndex::RightForeArm};
    default:
      return {};
  }
}

// --- pushes -----------------------------------------------------------------------

void EnemyController::SetVelocity(const Vec3& velocity, bool randomize) {
  StartRoutine(SetVelocityFixed(velocity, randomize));
}

// The velocity is taken by value because the routine resumes on a later fixed step, when a
// reference to the caller's vector could be dangling. Existing limb velocities are replaced, not
// added to.
engine::Routine EnemyController::SetVelocityFixed(Vec3 velocity, bool randomize) {
  co_await engine::WaitFixedStep{};
  auto& random = engine::Random::Global();
  // Shares the downward kick among the limbs: with 10 of them, each one but the head gets 20 / 10
  // = 2 downwards.
  const float n = static_cast<float>(limbs.size());
  for (size_t i = 0; i < limbs.size(); ++i) {
    engine::Rigidbody* body = limbs[i].ragdoll.get();
    if (!body) continue;
    if (!randomize) {
      body->SetVelocity(velocity);
      continue;
    }
    // The head is kicked up while the rest sinks a little: the body tumbles.
    if (i == static_cast<size_t>(LimbIndex::Head))
      body->SetVelocity(velocity + engine::axis::kUp * 20.0f);
    else
      body->SetVelocity(velocity + engine::axis::kDown * 20.0f / n);
    // Range leaves out its upper bound, so each draw is 0 or 1 and the spin about y and z is 10
    // either way, while the spin about x is the same for every limb.
    const float y = random.Range(0, 2) == 1 ? 10.0f : -10.0f;
    const float z = random.Range(0, 2) == 1 ? 10.0f : -10.0f;
    body->SetAngularVelocity(Vec3(10.0f, y, z));
  }
}

void EnemyController::SetVelocityWhip(engine::Rigidbody* body, const Vec3& velocity, const Vec3& velocitySingle) {
  StartRoutine(VelocityWhipRoutine(body, velocity, velocitySingle));
}

// The body is held as a Ref and tested after the wait, because it may be gone by the time the
// fixed step comes.
engine::Routine EnemyController::VelocityWhipRoutine(engine::Ref<engine::Rigidbody> body, Vec3 velocity,
                                                     Vec3 velocitySingle) {
  co_await engine::WaitFixedStep{};
  for (Limb& limb : limbs)
    if (limb.ragdoll) limb.ragdoll->SetVelocity(velocity);
  // Has to follow the loop, which gives this body the common velocity too if it is one of the
  // limbs.
  if (body) body->SetVelocity(velocitySingle);
}

void EnemyController::AddForce(const Vec3& velocity) { StartRoutine(AddForceRoutine(velocity)); }

// Unlike SetVelocityFixed this adds to the motion the limbs already have, and VelocityChange
// ignores mass, so light and heavy limbs gain the same speed.
engine::Routine EnemyController::AddForceRoutine(Vec3 velocity) {
  co_await engine::WaitFixedStep{};
  for (Limb& limb : limbs)
    if (limb.ragdoll) limb.ragdoll->AddForce(velocity, engine::ForceMode::VelocityChange);
}

// --- falling and recovery -----------------------------------------------------------

void EnemyController::SetActiveFall(bool value) {
  // Stops the recovery where it stands: translationPower keeps its last value, so Kill sets it to
  // 0 itself.
  if (!value) {
    if (fall) StopRoutine(fall);
    fallActivated = false;
    return;
  }
  // Runs on the first fall only: the enemy leaves its alternative animation for good, and starts
  // moving if canMoveAfterDamage allows it.
  if (!hasFallen) {
    hasFallen = true;
    if (alternativeAnimation) {
      SetAnimatorBool("Alternative", false);
      alternativeAnimation = false;
      if (canMoveAfterDamage) {
        canMove = true;
        SetActiveMovement(PlayerBody(), true);
      }
    }
  }
  // A recovery is already running, so it is sent back to its start instead of starting a second
  // one. With a positive delay the routine also zeroes its own t on the next step.
  if (fall) {
    translationPower = 0.0f;
    delay = translationReturnDelay;
  } else {
    // Ends at once without canRecover, leaving no handle.
    fall = StartRoutine(FallRoutine());
  }
  // DropStep keeps its own timer, so most calls during a series of hits may drop nothing.
  if (BruskPanelController::CanDropObjects) DropStep();
}

// Holds the enemy limp for translationReturnDelay, then raises translationPower to 1 over
// translationReturnTime. Once the delay is over, steps in the air change nothing, so the progress
// made so far waits for ground contact.
engine::Routine EnemyController::FallRoutine() {
  float t = 0.0f;
  translationPower = 0.0f;
  delay = translationReturnDelay;
  while (canRecover && translationPower != 1.0f) {
    co_await engine::WaitFixedStep{};
    const float step = time().fixedDeltaTime();
    // Damage sets this flag and ignores hits while it is up, so clearing it here lets one hit
    // count per fixed step.
    fallActivated = false;
    if (delay > 0.0f) {
      t = 0.0f;
      translationPower = 0.0f;
      delay -= step;
    } else if (Grounded()) {
      // A return time of zero or less recovers at once.
      t = translationReturnTime > 0.0f ? t + step / translationReturnTime : 1.0f;
      // With a return time of 0.5 and steps of 0.02, t grows by 0.04 and is full after about 25
      // grounded steps. The clamp makes the last value exactly 1, which the loop condition
      // compares against.
      translationPower = engine::Clamp01(t);
    }
  }
  // An empty handle tells SetActiveFall that the next fall needs a new routine.
  fall.Reset();
  fallActivated = false;
}

// --- dropped objects ------------------------------------------------------------------

void EnemyController::DropStep() {
  GameplayManager* gm = GameplayManager::Main();
  auto& random = engine::Random::Global();
  // Unscaled time keeps the drop intervals the same in real seconds when the game's time scale
  // changes.
  const float now = time().unscaledTime();
  const engine::Vec2 range = gm ? gm->dropTimeRange : engine::Vec2(0.0f);
  // A dropTime of 0 means no interval has been drawn yet. The first call sets the timer: if it
  // draws 3 at time 10, the first call at 13 or later drops something.
  if (dropTime == 0.0f) {
    dropTime = random.Range(range.x, range.y);
    lastDropTime = now;
    // Gives 1, 2 or 3, to be matched against dropIndex, which goes up by one after each drop turn.
    if (canDropShoes) shoeDropIndex = random.Range(1, 4);
  }
  if (now < lastDropTime + dropTime) return;

  // The shoes take the place of the ordinary object on this one turn; dropIndex then moves past
  // the chosen number, so it does not match again.
  if (canDropShoes && shoeDropIndex == dropIndex) {
    // The shoes come off: the feet take the colour of the fourth material.
    if (engine::SkinnedMeshRenderer* skin = ragdollRenderer.get(); skin && skin->sharedMaterials().size() >= 4) {
      const engine::Vec4 bare = skin->sharedMaterials()[3]->GetColor(engine::Material::kBaseColor);
      skin->materials()[2]->SetColor(engine::Material::kBaseColor, bare);
    }
    for (LimbIndex leg : {LimbIndex::RightLeg, LimbIndex::LeftLeg}) {
      engine::Rigidbody* body = GetRagdollLimb(leg);
      // The foot is the leg body's first child, so a leg without children has no place to drop a
      // shoe from.
      if (!body || body->transform().childCount() == 0 || !gm) continue;
      engine::Transform* foot = body->transform().GetChild(0);
      engine::GameObject* shoe = Spawn(world(), gm->shoePrefab, foot->position(), foot->rotation(), &transform());
      if (!shoe) continue;
      // The velocity is taken at the foot rather than at the leg's centre, so the shoe also gets
      // the speed that the leg's swing gives its end.
      if (auto* shoeBody = shoe->GetComponent<engine::Rigidbody>())
        shoeBody->SetVelocity(body->GetPointVelocity(foot->position()));
    }
  } else if (gm && !gm->dropPrefabs.empty()) {
    engine::Rigidbody* hips = GetRagdollLimb(LimbIndex::Hips);
    const auto pick = static_cast<size_t>(random.Range(0, static_cast<int>(gm->dropPrefabs.size())));
    // Without a hips body the object appears at the enemy's own position and gets no velocity.
    // With one it leaves at 1.2 times the hips' velocity, for example 6 when they move at 5.
    const Vec3 at = hips ? hips->position() : transform().position();
    if (engine::GameObject* drop = Spawn(world(), gm->dropPrefabs[pick], at, RandomRotation(random), &transform()))
      if (auto* dropBody = drop->GetComponent<engine::Rigidbody>(); dropBody && hips)
        dropBody->SetVelocity(hips->velocity() * 1.2f);
  }
  // The next interval is drawn even when nothing could be spawned, so a failed turn still uses up
  // its number.
  dropTime = random.Range(range.x, range.y);
  lastDropTime = now;
  ++dropIndex;
}

// --- damage and death -------------------------------------------------------------------

void EnemyController::Damage() {
  // Comes before the isDead test, so contact also halts the animation body of an enemy that is
  // already dead.
  if (animationBody) animationBody->SetVelocity(Vec3(0.0f));
  if (isDead) return;
  if (instantKill) {
    Kill(false);
    return;
  }
  if (fallActivated) return;
  fallActivated = true;
  // deathTime is a store of seconds under damage: each counted hit takes one frame's time from it,
  // and the enemy dies when it is used up.
  deathTime -= time().deltaTime();
  ActivateHealthBar();
  // The bar shows the share left: 0.6 of a deathTimeMax of 1.5 fills it to 0.4. ActivateHealthBar
  // may have made no bar, hence the test.
  if (HealthBarController* bar = healthBarController.get())
    bar->SetFill(deathTime > 0.0f ? deathTime / deathTimeMax : 0.0f);
  if (deathTime <= 0.0f) Kill(false);
  if (!isDead) SetActiveFall(true);
}

void EnemyController::Kill(bool overrideFirst) {
  // Dying runs once, also when something it calls (the death actions, the
  // player's report) asks for the same death again before it is over.
  if (isDead || dying_) return;
  // Must be set before the calls below, because isDead stays false until they have returned.
  dying_ = true;
  kKilled.Add();
  if (auto* zone = GetComponent<EnemyZoneController>()) zone->OnDeath();
  onDeath.Invoke();
  enemy_detail::ReportDeath();
  // With overrideFirst the camera status reads Override for cameraStatusOverrideTime before it
  // becomes Deactivated; otherwise it changes at once.
  if (overrideFirst)
    StartRoutine(CameraStatusRoutine(CameraStatus::Override, cameraStatusOverrideTime, CameraStatus::Deactivated));
  else
    cameraStatus = CameraStatus::Deactivated;
  if (GameplayManager* gm = GameplayManager::Main()) gm->PlayHaptic();
  // Stops a running FallRoutine first, so that it cannot raise the translationPower set to 0
  // below.
  SetActiveFall(false);
  deathTime = 0.0f;
  translationPower = 0.0f;
  if (HealthBarController* bar = healthBarController.get()) bar->DeActivate();
  // Set only now, so the death actions and ReportDeath above still find isDead false.
  isDead = true;
  DeactivateLimbs();
  // A thrown body gets low drag to carry it along the world's forward axis at the player's speed;
  // AddForce applies that push on the next fixed step.
  if (throwOnKill) {
    SetDrag(0.1f);
    AddForce(engine::axis::kForward * enemy_detail::PlayerMoveSpeed());
  } else if (canMove) {
    SetDrag(0.5f);
  }
  if (deathCollider) deathCollider->SetEnabled(false);
  // Both ends of LimbStrength become 0, so the result is 0 at any power and RagdollRoutine lets go
  // of the limbs, even with alternativeTranslation.
  for (Limb& limb : limbs) {
    limb.animationTranslation = 0.0f;
    limb.ragdollTranslation = 0.0f;
  }
  if (BruskPanelController::CanEnemiesChangeColor && setDeathColor && ragdollRenderer)
    for (const auto& material : ragdollRenderer->materials())
      if (material) material->SetColor(engine::Material::kBaseColor, deathColor);
  // A destroyTime of 0 or less leaves the body in the level.
  if (destroyTime > 0.0f) StartRoutine(DestroyRoutine());
  if (fall) StopRoutine(fall);
}

void EnemyController::SetCameraStatus(CameraStatus targetStatus, float time, CameraStatus back) {
  StartRoutine(CameraStatusRoutine(targetStatus, time, back));
}

// The first status is set before the wait. The second is written after it whatever the status has
// become meanwhile, so with overlapping calls the last wait to end decides.
engine::Routine EnemyController::CameraStatusRoutine(CameraStatus targetStatus, float time, CameraStatus back) {
  cameraStatus = targetStatus;
  co_await engine::WaitSeconds{time};
  cameraStatus = back;
}

void EnemyController::DeactivateLimbs() {
  for (Limb& limb : limbs) {
    engine::Rigidbody* body = limb.ragdoll.get();
    if (!body) continue;
    if (auto* contact = body->GetComponent<RagdollCollision>()) contact->canCollide = false;
    body->SetUseGravity(true);
  }
}

engine::Routine EnemyController::DestroyRoutine() {
  co_await engine::WaitSeconds{destroyTime};
  world().Destroy(&gameObject());
}

// --- the health bar ------------------------------------------------------------------------

void EnemyController::ActivateHealthBar() {
  // Damage asks on every counted hit; the stored controller makes sure that only one bar is
  // created.
  if (!GameplayManager::enemyHealthBarActive || healthBarController) return;
  GameplayManager* gm = GameplayManager::Main();
  engine::Rigidbody* head = GetRagdollLimb(LimbIndex::Head);
  if (!gm || !head) return;
  MapController* map = MapController::Main();
  engine::GameObject* bar = Spawn(world(), gm->enemyHealthBar, head->position(), head->rotation(),
                                  map ? &map->transform() : nullptr);
  if (!bar) return;
  auto* controller = bar->GetComponent<HealthBarController>();
  if (!controller) controller = bar->GetComponentInChildren<HealthBarController>(true);
  if (!controller) {
    engine::log::Warn("health bar template \"{}\" has no HealthBarController", gm->enemyHealthBar.path);
    // A bar without a controller has to go, since healthBarController stays empty and the next hit
    // would add another.
    world().Destroy(bar);
    return;
  }
  healthBarController = controller;
  // The target is set before Activate, so the bar already has the head to follow when it starts.
  controller->target = &head->transform();
  controller->Activate();
}

// Moves the bar down the body: Head sends it to the spine and Spine to the hips. Head after Spine
// leaves it on the hips, so it does not climb back up.
void EnemyController::ChangehealthBarTarget(LimbIndex limbIndex) {
  HealthBarController* bar = healthBarController.get();
  if (!bar) return;
  engine::Rigidbody* hips = GetRagdollLimb(LimbIndex::Hips);
  if (limbIndex == LimbIndex::Spine) {
    if (hips) bar->target = &hips->transform();
  } else if (limbIndex == LimbIndex::Head) {
    engine::Rigidbody* spine = GetRagdollLimb(LimbIndex::Spine);
    const bool onHips = hips && bar->target.get() == &hips->transform();
    if (!onHips && spine) bar->target = &spine->transform();
  }
}

}  // namespace game
