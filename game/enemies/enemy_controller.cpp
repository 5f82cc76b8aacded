// EnemyController, controller facet: creation, first run, the enemy's own
// contacts, activation, walking, ground counting, throwing, robot gaits, the
// setters over all limbs and the limb set-up aid.
#include "game/enemies/enemy_controller.h"

#include "engine/animation/animator.h"
#include "engine/assets/editing.h"
#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/enemies/health_bar_controller.h"
#include "game/enemies/pistol_controller.h"
#include "game/enemies/player_link.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace game {

using engine::Vec3;

namespace {
// Throws are counted only once Throw has an object and a player to aim at. Calls forward are
// counted only when ComeForward really wakes a dormant enemy, so waking through the trigger does
// not show up here.
const PlayCounter kThrowsAtPlayer{"enemy.throwAtPlayer"};
const PlayCounter kCalledForward{"enemy.calledForward"};
}  // namespace

// The collider and animationTranslation are not visited: Awake looks the collider up again from
// the ragdoll body, and animationTranslation starts from its default of 1.
void EnemyController::Limb::VisitFields(engine::FieldVisitor& v) {
  v.Field("name", name);
  v.Field("animation", animation);
  v.Field("ragdoll", ragdoll);
  v.Field("ragdollTranslation", ragdollTranslation);
}

// Visits the authored fields in the header's order and none of those marked there as run time. The
// key gorundLayerMask is spelled like its member, and correcting only the string would part it
// from content saved under the old key.
void EnemyController::VisitFields(engine::FieldVisitor& v) {
  v.Field("animationRenderer", animationRenderer);
  v.Field("ragdollRenderer", ragdollRenderer);
  v.Field("animationTarget", animationTarget);
  v.Field("ragdollTarget", ragdollTarget);
  v.Field("deathCollider", deathCollider);
  v.Field("triggerCollider", triggerCollider);
  v.Field("alwaysRagdoll", alwaysRagdoll);
  v.Field("alternativeTranslation", alternativeTranslation);
  v.Field("alternativeAnimation", alternativeAnimation);
  v.Field("canDropShoes", canDropShoes);
  v.Field("pistolController", pistolController);
  v.Field("isRobot", isRobot);
  v.Field("throwOnKill", throwOnKill);
  v.Field("limbs", limbs);
  v.Field("setLimbs", setLimbs);
  v.Field("canMove", canMove);
  v.Field("canMoveAfterDamage", canMoveAfterDamage);
  v.Field("throwAtPlayerAtStart", throwAtPlayerAtStart);
  v.Field("moveSpeed", moveSpeed);
  v.Field("gorundLayerMask", gorundLayerMask);
  v.Field("turnWhileMoving", turnWhileMoving);
  v.Field("useGroundRay", useGroundRay);
  v.Field("drag", drag);
  v.Field("positionalMul", positionalMul);
  v.Field("positionalPower", positionalPower);
  v.Field("angularDrag", angularDrag);
  v.Field("rotationalMul", rotationalMul);
  v.Field("rotationalPower", rotationalPower);
  v.Field("instantKill", instantKill);
  v.Field("deathTime", deathTime);
  v.Field("translationReturnDelay", translationReturnDelay);
  v.Field("translationReturnTime", translationReturnTime);
  v.Field("canRecover", canRecover);
  v.Field("startFallen", startFallen);
  v.Field("setDeathColor", setDeathColor);
  v.Field("deathColor", deathColor);
  v.Field("destroyTime", destroyTime);
  v.Field("onDeath", onDeath);
  v.Field("throwObject", throwObject);
  v.Field("reachTime", reachTime);
  v.Field("upSpeed", upSpeed);
}

// --- creation and first run ---------------------------------------------------

void EnemyController::Awake() {
  // moveSpeed and deathTime are copied because the originals may change during play.
  // SetRobotState, for one, works out its reduced speeds from moveSpeedStart.
  animationBody = GetComponent<engine::Rigidbody>();
  animator = GetComponent<engine::Animator>();
  for (Limb& limb : limbs) limb.ragdollCollider = limb.ragdoll ? limb.ragdoll->GetComponent<engine::Collider>() : nullptr;
  moveSpeedStart = moveSpeed;
  deathTimeMax = deathTime;

  // The ragdoll and the animated body stand in the same place: they must never
  // touch each other, nor may the carried throw object touch either of them.
  std::vector<engine::Collider*> ragdoll, carried, own;
  // Keeps the three lists free of repeats, since the same collider can be reached both through
  // ragdollTarget's children and through the limb table.
  auto contains = [](const std::vector<engine::Collider*>& list, const engine::Collider* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
  };
  if (ragdollTarget) ragdoll = ragdollTarget->GetComponentsInChildren<engine::Collider>(true);
  // Adds limb colliders that the search under ragdollTarget did not find, for instance when
  // ragdollTarget is empty or a limb hangs elsewhere.
  for (const Limb& limb : limbs)
    if (limb.ragdoll)
      for (engine::Collider* c : limb.ragdoll->gameObject().GetComponents<engine::Collider>())
        if (!contains(ragdoll, c)) ragdoll.push_back(c);
  if (throwObject) carried = throwObject->gameObject().GetComponentsInChildren<engine::Collider>(true);
  // This search also returns ragdoll and carried colliders that hang under this object, so both
  // other lists must be complete before it runs. What is left over is the animated body's own set.
  for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true))
    if (!contains(ragdoll, c) && !contains(carried, c)) own.push_back(c);
  for (engine::Collider* r : ragdoll) {
    for (engine::Collider* o : own) engine::Physics::IgnoreCollision(*r, *o);
    for (engine::Collider* t : carried) engine::Physics::IgnoreCollision(*r, *t);
  }
  for (engine::Collider* t : carried)
    for (engine::Collider* o : own) engine::Physics::IgnoreCollision(*t, *o);
}

// Holds a dormant enemy still by freezing its body. The authored constraints are saved first
// because Activate puts them back, so Start has to run before Activate for the saved value to be
// the authored one.
void EnemyController::Start() {
  if (IsThrower() && animator && animator->HasParameter("Carry")) animator->SetTrigger("Carry");
  if (animationBody) {
    rigidbodyConstraints = animationBody->constraints();
    animationBody->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  }
}

// --- the enemy's own colliders ------------------------------------------------

void EnemyController::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* other = collision.gameObject;
  if (!other) return;
  // Ground is counted rather than flagged, so an enemy touching two ground objects is still
  // grounded after leaving one of them: the count goes from 2 to 1.
  if (other->CompareTag(tags::kGround))
    ++groundedCount;
  else if (other->CompareTag(tags::kDeath))
    Kill(true);
  else if (other->CompareTag(tags::kDeathNull))
    Kill(false);
}

// Must test the same tag as OnCollisionEnter, or the count drifts and Grounded() stops matching
// the real contacts.
void EnemyController::OnCollisionExit(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(tags::kGround)) --groundedCount;
}

// The player's body, not the collider that touched, is handed on as the thing to walk towards. The
// two death tags are handled as in OnCollisionEnter, so a hazard works whether it is solid or a
// trigger.
void EnemyController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  if (go.CompareTag(tags::kPlayer))
    Activate(other.attachedRigidbody());
  else if (go.CompareTag(tags::kDeath))
    Kill(true);
  else if (go.CompareTag(tags::kDeathNull))
    Kill(false);
}

// --- activation and walking ---------------------------------------------------

void EnemyController::Activate(engine::Rigidbody* targetBody) {
  // Set before anything else so that ComeForward does nothing from now on. Activate itself has no
  // such check and runs again on each call.
  activated = true;
  if (animationBody) animationBody->SetConstraints(rigidbodyConstraints);
  SetActiveMovement(targetBody, true);
  SetActiveRagdoll();
  if (startFallen) SetActiveFall(true);
  if (throwAtPlayerAtStart) {
    // target is set by SetActiveMovement above, and only when canMove is on, so this test depends
    // on that call coming first.
    if (target && moveSpeed > 0.0f) {
      const float d = glm::length(target->position() - transform().position());
      const float t = d / moveSpeed;
      const float gy = world().GetSystem<engine::PhysicsWorld>().gravity().y;
      // A body launched upwards at half of gravity times t is back at its starting height after t
      // seconds, and the 2 taken off makes the arc shorter. With a distance of 10, a speed of 5
      // and gravity of -9.81, t is 2 and the launch is 9.81 - 2 = 7.81 up and 5 along negative z.
      // Limb drag is then set to zero, as this sum leaves drag out.
      StartRoutine(SetVelocityFixed(Vec3(0.0f, -0.5f * gy * t - 2.0f, -moveSpeed), true));
      SetDrag(0.0f);
    } else {
      // Without a target (canMove off) or a speed there is no flight time to aim with.
      engine::log::Warn("{}: throwAtPlayerAtStart needs canMove and a positive moveSpeed; not thrown",
                        gameObject().name());
    }
  }
  // Zero power makes the pose following limp, and MovementRoutine then places the body under the
  // ragdoll instead of walking it.
  if (alwaysRagdoll) translationPower = 0.0f;
  if (IsThrower()) Throw();
  ActivateHealthBar();
}

void EnemyController::ComeForward(engine::Rigidbody* runnerBody) {
  if (activated || isDead || !runnerBody) return;
  kCalledForward.Add();
  Activate(runnerBody);
}

// Starts or stops walking. A repeated start only swaps the target, which the running routine reads
// afresh each step, so there are never two routines driving one body. With canMove off, neither
// target nor routine is set, though the alternative animation is still chosen.
void EnemyController::SetActiveMovement(engine::Rigidbody* targetBody, bool move) {
  if (move) {
    if (alternativeAnimation) SetAnimatorBool("Alternative", true);
    if (canMove) {
      SetAnimatorBool("Move", true);
      target = targetBody;
      if (!movement) movement = StartRoutine(MovementRoutine());
    }
  } else if (movement) {
    StopRoutine(movement);
    SetAnimatorBool("Move", false);
  }
}

// Drives the animated body once per physics step: turn, then either walk or wait under the limp
// ragdoll, then match the animation. A lost target ends the routine, while a missing body only
// skips the step.
engine::Routine EnemyController::MovementRoutine() {
  engine::PhysicsWorld& physics = world().GetSystem<engine::PhysicsWorld>();
  while (true) {
    co_await engine::WaitFixedStep{};
    engine::Rigidbody* goal = target.get();
    engine::Rigidbody* body = animationBody.get();
    if (!goal) break;
    if (!body) continue;

    // Height is dropped so the enemy turns about the vertical axis only and does not lean towards
    // a higher or lower player. When the player is straight above or below, the heading has no
    // length and the present rotation is kept.
    Vec3 heading = goal->position() - body->position();
    heading.y = 0.0f;
    heading = engine::SafeNormalize(heading);
    const engine::Quat bodyRotation = body->rotation();
    const engine::Quat wanted = glm::length(heading) > 0.0f ? engine::LookRotation(heading) : bodyRotation;

    if (useGroundRay) {
      // The ray starts 0.02 above the feet so that it does not begin inside the floor. With a
      // length of 1 it finds ground down to 0.98 below the object's position.
      const engine::Ray down(transform().position() + engine::axis::kUp * 0.02f, engine::axis::kDown);
      const bool hit = physics.Raycast(down, 1.0f, gorundLayerMask, engine::QueryTriggerInteraction::Ignore);
      SetGroundedRay(hit);
    }

    const float step = time().fixedDeltaTime();
    // The spin makes one full turn per second, or 7.2 degrees in a step of 0.02 s. The other
    // branch closes a tenth of the remaining turn each step, so it starts fast and eases in, and
    // its pace depends on the step length.
    const engine::Quat turned = turnWhileMoving
                                    ? bodyRotation * engine::AngleAxis(360.0f * step, engine::axis::kUp)
                                    : engine::Lerp(bodyRotation, wanted, 0.1f);
    body->MoveRotation(turned);

    // Height of the animated target above its parent, used below as the distance from the
    // ragdoll's root down to the feet.
    const float r = animationTarget ? animationTarget->transform().localPosition().y : 0.0f;
    if (translationPower <= 0.0f || isDead) {
      // While the ragdoll is limp the animated body waits on the ground under it.
      // Placed through the simulation, not by moving its object: the ragdoll
      // hangs under this object and would be dragged along with it.
      if (ragdollTarget) {
        const Vec3 from = ragdollTarget->transform().position();
        engine::RaycastHit hit;
        // The ray covers only half that height, so ground is found only when the ragdoll lies low.
        // With r = 1 and ground 0.3 below, the body goes to the hit point. With ground 0.8 below,
        // nothing is hit and the body is put a full 1 below the ragdoll.
        const bool found = physics.Raycast(engine::Ray(from, engine::axis::kDown), hit, r * 0.5f, gorundLayerMask,
                                           engine::QueryTriggerInteraction::Ignore);
        body->MovePosition(found ? hit.point : from - engine::axis::kUp * r);
      }
      // Clears the speed so that falling or walking speed does not build up while the body is
      // being placed by hand.
      body->SetVelocity(Vec3(0.0f));
    } else {
      // The vertical speed is carried over so that gravity keeps acting, and only the horizontal
      // part is set. It grows with translationPower: a moveSpeed of 2 at power 0.5 walks at 1, so
      // a recovering enemy picks up speed gradually. Once the player is dead the enemy stops where
      // it stands.
      const Vec3 v = body->velocity();
      if (PlayerController::isDead)
        body->SetVelocity(Vec3(0.0f, v.y, 0.0f));
      else
        body->SetVelocity(heading * moveSpeed * translationPower + Vec3(0.0f, v.y, 0.0f));
    }

    // Keeps the walk animation in line with the ragdoll's strength, off while limp and on again
    // when power returns. The current value is read first so that the parameter is written only on
    // a change.
    if (animator && animator->HasParameter("Move")) {
      const bool moving = animator->GetBool("Move");
      if (translationPower <= 0.0f) {
        if (moving) animator->SetBool("Move", false);
      } else if (!moving) {
        animator->SetBool("Move", true);
      }
    }
  }
}

void EnemyController::SetGroundedRay(bool value) {
  // MovementRoutine reports the ray every step, so without this test the count would climb by one
  // per step on level ground. Results of hit, hit, miss change it by +1, 0 and -1.
  if (value == groundedRay) return;
  groundedRay = value;
  groundedCount += value ? 1 : -1;
}

// --- throwing -----------------------------------------------------------------

void EnemyController::Throw() {
  engine::Rigidbody* thrown = throwObject.get();
  if (!thrown) return;
  engine::Rigidbody* player = enemy_detail::PlayerBody();
  if (!engine::debug::Accept(player != nullptr, "{}: no player body to throw at", gameObject().name())) return;
  // The lead time is a divisor below, so zero, negative or non-finite values are replaced by 1
  // before use.
  float lead = reachTime;
  engine::debug::Replace(lead, lead > 0.0f && std::isfinite(lead), 1.0f,
                         "{}: reachTime {} is not a positive time; using 1 s", gameObject().name(), reachTime);
  const Vec3 p = player->position();
  const Vec3 v = player->velocity();
  const Vec3 e = transform().position();
  // Released before the velocities are set, because a kinematic body is not moved by them.
  thrown->SetIsKinematic(false);
  kThrowsAtPlayer.Add();
  // Aims at where the player will be after `lead` seconds if it keeps its velocity. With the enemy
  // at x = 0 and the player at x = 6 moving at 2, a lead of 2 gives (6 + 4 - 0) / 2 = 5. The
  // upward speed is authored separately, so it has to be tuned together with reachTime: under
  // gravity of 9.81, returning to the starting height in 1 s takes about 4.9.
  thrown->SetVelocity(Vec3((p.x + lead * v.x - e.x) / lead, upSpeed, (p.z + lead * v.z - e.z) / lead));
  // Whole numbers from -10 to -14 on both tumbling axes.
  auto& random = engine::Random::Global();
  const float a = static_cast<float>(-random.Range(10, 15));
  const float b = static_cast<float>(-random.Range(10, 15));
  thrown->SetAngularVelocity(Vec3(a, 0.0f, b));
}

// --- robots -------------------------------------------------------------------

void EnemyController::SetRobotState() {
  // Picks gait and speed from the limb counters, so it must be called after they have been
  // lowered. With no upper leg or upper arm attached the robot dies instead.
  if (robotMainConnectedBodiesCount <= 0) {
    Kill(true);
    return;
  }
  auto blend = [&](float value) {
    if (animator && animator->HasParameter("RobotBlend")) animator->SetFloat("RobotBlend", value);
  };
  const bool left = robotLeftLeg == 2;
  const bool right = robotRightLeg == 2;
  if (left && right) {
    blend(0.0f);
  } else if (left) {
    blend(2.0f);
    // Taken from moveSpeedStart and not from moveSpeed, so repeated calls do not halve the speed
    // again: a start of 3 stays at 1.5.
    moveSpeed = moveSpeedStart * 0.5f;
  } else if (right) {
    blend(1.0f);
    moveSpeed = moveSpeedStart * 0.5f;
  } else if (robotLeftArm <= 0 && robotRightArm <= 0) {
    blend(4.0f);
    moveSpeed = 0.0f;
  } else {
    blend(3.0f);
    // One whole arm is enough to keep the present speed. With arms at 1 and 0, say, the speed is
    // half the starting one.
    if (!(robotLeftArm > 1 || robotRightArm > 1)) moveSpeed = moveSpeedStart * 0.5f;
  }
}

// --- setters over all limbs -----------------------------------------------------

void EnemyController::SetDrag(float value) {
  // Acts on the limb bodies only. The authored `drag` field keeps its value, and table entries
  // without a body are skipped.
  for (Limb& limb : limbs)
    if (limb.ragdoll) limb.ragdoll->SetDrag(value);
}

void EnemyController::SetActiveGravity(bool value) {
  for (Limb& limb : limbs)
    if (limb.ragdoll) limb.ragdoll->SetUseGravity(value);
}

void EnemyController::SetLayers(const std::string& layerName) {
  // The name is looked up before any limb is touched, so an unknown layer leaves all limbs as they
  // were instead of changing some.
  const int layer = engine::Layers::NameToLayer(layerName);
  if (!engine::debug::Accept(layer >= 0, "{}: no physics layer named \"{}\"; limbs keep their layers",
                             gameObject().name(), layerName))
    return;
  for (Limb& limb : limbs)
    if (limb.ragdoll) limb.ragdoll->gameObject().SetLayer(layer);
}

void EnemyController::Shoot() {
  // The armed walk's events keep coming while the figure lies dead.
  if (isDead) return;
  if (pistolController) pistolController->Shoot();
}

// --- limb set-up aid ------------------------------------------------------------

void EnemyController::OnValidate() {
  // setLimbs works as a push button in the editor: ticking it runs the set-up once, and SetUpLimbs
  // clears it again.
  if (setLimbs && engine::Editing::IsActive()) SetUpLimbs();
}

namespace {
// Lists a parent before its children and finishes each branch before the next. Two skeletons of
// the same shape therefore give matching bones the same index, which is what SetUpLimbs pairs by.
// Results are appended, so `out` should start empty.
void ListDepthFirst(engine::Transform& root, std::vector<engine::Transform*>& out) {
  out.push_back(&root);
  for (engine::Transform* child : root.children()) ListDepthFirst(*child, out);
}
}  // namespace

void EnemyController::SetUpLimbs() {
  // Cleared ahead of the checks so that a failed set-up does not run again at every later
  // validation.
  setLimbs = false;
  if (!engine::debug::Accept(animationTarget && ragdollTarget, "{}: limb set-up needs animationTarget and ragdollTarget",
                             gameObject().name()))
    return;
  std::vector<engine::Transform*> animated, ragdoll;
  ListDepthFirst(animationTarget->transform(), animated);
  ListDepthFirst(ragdollTarget->transform(), ragdoll);
  if (animated.size() != ragdoll.size())
    engine::log::Warn("{}: the animated skeleton has {} transforms and the ragdoll {}; pairing by position",
                      gameObject().name(), animated.size(), ragdoll.size());

  // Built apart from `limbs` because the old table is still searched for authored values while the
  // new one is being filled.
  std::vector<Limb> found;
  // Pairing is purely by index and stops at the shorter list. An extra transform in one skeleton
  // shifts every pair after it, which is why a difference in size is reported above.
  for (size_t i = 0; i < ragdoll.size() && i < animated.size(); ++i) {
    auto* body = ragdoll[i]->GetComponent<engine::Rigidbody>();
    // Transforms without a body get no limb but still take up an index, so the pairing stays in
    // step.
    if (!body) continue;
    Limb limb;
    limb.name = ragdoll[i]->gameObject().name();
    limb.animation = animated[i];
    limb.ragdoll = body;
    // Keep what was authored for a limb already in the table.
    for (const Limb& old : limbs)
      if (old.ragdoll == body) limb.ragdollTranslation = old.ragdollTranslation;
    found.push_back(std::move(limb));
  }
  if (found.size() != limbs.size()) limbs.resize(found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    // Each entry is replaced whole. Of the old values only ragdollTranslation survives, and the
    // collider stays empty until Awake finds it.
    limbs[i] = found[i];
    auto* contact = found[i].ragdoll->GetComponent<RagdollCollision>();
    // Added only when missing, so running the set-up again does not stack a second contact
    // component on a limb. The link back to this enemy is renewed either way.
    if (!contact) contact = found[i].ragdoll->gameObject().AddComponent<RagdollCollision>();
    contact->enemyController = this;
  }
}

// --- helpers --------------------------------------------------------------------

engine::Rigidbody* EnemyController::PlayerBody() const { return enemy_detail::PlayerBody(); }

void EnemyController::SetAnimatorBool(const char* name, bool value) {
  if (animator && animator->HasParameter(name)) animator->SetBool(name, value);
}

}  // namespace game
