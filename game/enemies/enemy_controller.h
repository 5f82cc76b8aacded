#pragma once
// EnemyController: one enemy of a level. An enemy exists twice over: an
// animated skeleton whose root carries the enemy's own body (animationBody),
// which does the walking, and an eleven-limb ragdoll that follows that pose
// with a strength between limp (0) and full (1). The ragdoll is what the
// player sees and hits once the enemy has woken.
//
// One class, two facets:
//  - enemy_controller.cpp: creation, first run, own contacts, activation, the
//    movement routine, ground counting, throwing, robot gaits, the setters
//    over all limbs and the limb set-up aid;
//  - enemy_ragdoll.cpp: pose following, limb lookups, pushes, falling and
//    recovery, dropped objects, damage, death, the camera status and the
//    health bar.
#include "engine/actions/action_list.h"
#include "engine/math/math.h"
#include "engine/physics/force_mode.h"
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class SkinnedMeshRenderer;
class SphereCollider;
}  // namespace engine

namespace game {

class HealthBarController;
class PistolController;

class EnemyController : public engine::Behaviour {
  ENGINE_COMPONENT(EnemyController)

 public:
  // Positions in `limbs`: the depth-first order of the ragdoll's bodies.
  // limbs[Hips] is the ragdoll's root and stands for the whole enemy.
  enum class LimbIndex : int32_t {
    Null = -1,
    Hips = 0,
    LeftUpLeg = 1,
    LeftLeg = 2,
    RightUpLeg = 3,
    RightLeg = 4,
    Spine = 5,
    LeftArm = 6,
    LeftForeArm = 7,
    Head = 8,
    RightArm = 9,
    RightForeArm = 10,
  };
  static constexpr int kLimbCount = 11;

  // How the player's running treats this enemy.
  enum class CameraStatus : int32_t {
    Deactivated = 0,  // ignored
    Target = 1,       // the player may stop for it and turn towards it
    Override = 2,     // the player turns towards it before any other target
  };

  // One ragdoll limb and the bone it follows.
  struct Limb {
    std::string name;                       // the limb body's object name
    engine::Ref<engine::Transform> animation;  // the matching animated bone
    engine::Ref<engine::Rigidbody> ragdoll;    // the limb's body
    engine::Ref<engine::Collider> ragdollCollider;  // found at creation
    float animationTranslation = 1.0f;  // following strength at full translationPower
    float ragdollTranslation = 0.0f;    // following strength when limp
    void VisitFields(engine::FieldVisitor& v);
  };

  static constexpr float cameraStatusOverrideTime = 0.5f;

  // --- fields, in their authored order ---
  engine::Ref<engine::Animator> animator;          // run time: the controller on this object
  engine::Ref<engine::Rigidbody> animationBody;    // run time: this object's body
  engine::Ref<engine::SkinnedMeshRenderer> animationRenderer;
  engine::Ref<engine::SkinnedMeshRenderer> ragdollRenderer;
  engine::Ref<engine::GameObject> animationTarget;
  engine::Ref<engine::GameObject> ragdollTarget;
  engine::Ref<engine::Collider> deathCollider;
  engine::Ref<engine::SphereCollider> triggerCollider;
  bool alwaysRagdoll = false;
  bool alternativeTranslation = false;
  bool alternativeAnimation = false;
  bool canDropShoes = false;
  engine::Ref<PistolController> pistolController;
  bool isRobot = false;
  bool throwOnKill = false;
  engine::Ref<HealthBarController> healthBarController;  // run time
  std::vector<Limb> limbs;
  bool setLimbs = false;
  int robotLeftLeg = 2;       // run time: 2 whole, lowered as parts break off
  int robotRightLeg = 2;
  int robotLeftArm = 2;       // 2 whole, 1 without the forearm, <= 0 without the arm
  int robotRightArm = 2;
  int robotMainConnectedBodiesCount = 4;  // upper legs and upper arms still attached
  engine::RigidbodyConstraints rigidbodyConstraints = engine::RigidbodyConstraints::None;  // run time
  bool canMove = false;
  bool canMoveAfterDamage = false;
  bool throwAtPlayerAtStart = false;
  engine::Ref<engine::Rigidbody> target;  // run time: the body walked towards
  engine::RoutineHandle movement;         // run time
  float moveSpeed = 1.0f;
  float moveSpeedStart = 0.0f;            // run time
  uint32_t gorundLayerMask = ~0u;
  bool turnWhileMoving = false;
  bool useGroundRay = false;
  bool groundedRay = false;               // run time
  float translationPower = 1.0f;          // run time
  float drag = 0.0f;
  float positionalMul = 1.0f;
  float positionalPower = 1.0f;
  float angularDrag = 0.05f;
  float rotationalMul = 1.0f;
  float rotationalPower = 1.0f;
  bool instantKill = false;
  float deathTimeMax = 0.0f;              // run time
  float deathTime = 1.0f;
  float translationReturnDelay = 1.0f;
  float translationReturnTime = 1.0f;
  bool canRecover = true;
  bool startFallen = false;
  bool hasFallen = false;                 // run time
  bool setDeathColor = true;
  engine::Vec4 deathColor{0.5f, 0.5f, 0.5f, 1.0f};
  float destroyTime = 4.0f;
  float delay = 0.0f;                     // run time
  bool isDead = false;                    // run time
  engine::RoutineHandle fall;             // run time
  engine::ActionList onDeath;
  int groundedCount = 0;                  // run time
  bool fallActivated = false;             // run time: damage already counted this step
  float dropTime = 0.0f;                  // run time
  float lastDropTime = 0.0f;              // run time, unscaled
  int shoeDropIndex = 0;                  // run time
  int dropIndex = 0;                      // run time
  engine::Ref<engine::Rigidbody> throwObject;
  float reachTime = 1.0f;
  float upSpeed = 0.0f;
  CameraStatus cameraStatus = CameraStatus::Target;  // run time
  bool activated = false;                 // run time: Activate has run at least once

  // --- lifecycle ---
  void Awake() override;
  void Start() override;
  void OnValidate() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // --- activation and walking (enemy_controller.cpp) ---
  void Activate(engine::Rigidbody* targetBody);
  // The runner has stood before this enemy a while: one still dormant wakes
  // and comes at it as if its trigger had met it. Does nothing to the dead or the awake.
  void ComeForward(engine::Rigidbody* runnerBody);
  void SetActiveMovement(engine::Rigidbody* targetBody, bool move);
  bool IsThrower() const { return static_cast<bool>(throwObject); }
  void Throw();
  int GroundedCount() const { return groundedCount; }
  void SetGroundedCount(int count) { groundedCount = count; }
  bool GroundedRay() const { return groundedRay; }
  // Writing the current value does nothing; a change adds or removes one ground contact.
  void SetGroundedRay(bool value);
  bool Grounded() const { return groundedCount > 0; }
  void SetRobotState();
  void SetDrag(float value);
  void SetActiveGravity(bool value);
  void SetLayers(const std::string& layerName);
  void Shoot();
  // The limb set-up aid (runs from OnValidate while editing with setLimbs on).
  void SetUpLimbs();

  // --- ragdoll, damage and death (enemy_ragdoll.cpp) ---
  void SetActiveRagdoll();
  engine::Rigidbody* GetRagdollLimb(LimbIndex limbIndex) const;
  LimbIndex GetLimbIndex(const engine::Rigidbody* body) const;
  static std::vector<LimbIndex> GetConnectedLimbs(LimbIndex limbIndex);
  void SetVelocity(const engine::Vec3& velocity, bool randomize);
  void SetVelocityWhip(engine::Rigidbody* body, const engine::Vec3& velocity, const engine::Vec3& velocitySingle);
  void AddForce(const engine::Vec3& velocity);
  void SetActiveFall(bool value);
  void Damage();
  void Kill(bool overrideFirst);
  void SetCameraStatus(CameraStatus targetStatus, float time, CameraStatus back);
  void DeactivateLimbs();
  void ActivateHealthBar();
  void ChangehealthBarTarget(LimbIndex limbIndex);

  // Routines other code starts by name (activation throws with this one).
  engine::Routine SetVelocityFixed(engine::Vec3 velocity, bool randomize);

 private:
  engine::Routine MovementRoutine();
  engine::Routine RagdollRoutine();
  engine::Routine FallRoutine();
  engine::Routine VelocityWhipRoutine(engine::Ref<engine::Rigidbody> body, engine::Vec3 velocity,
                                      engine::Vec3 velocitySingle);
  engine::Routine AddForceRoutine(engine::Vec3 velocity);
  engine::Routine CameraStatusRoutine(CameraStatus targetStatus, float time, CameraStatus back);
  engine::Routine DestroyRoutine();
  void DropStep();
  engine::Rigidbody* PlayerBody() const;
  // Sets an animator parameter only when the animator has it, so templates
  // without a robot or thrower controller stay quiet.
  void SetAnimatorBool(const char* name, bool value);

  bool dying_ = false;  // Kill is under way
};

ENGINE_ENUM_NAMES(EnemyController::LimbIndex, {EnemyController::LimbIndex::Null, "Null"},
                  {EnemyController::LimbIndex::Hips, "Hips"}, {EnemyController::LimbIndex::LeftUpLeg, "LeftUpLeg"},
                  {EnemyController::LimbIndex::LeftLeg, "LeftLeg"},
                  {EnemyController::LimbIndex::RightUpLeg, "RightUpLeg"},
                  {EnemyController::LimbIndex::RightLeg, "RightLeg"}, {EnemyController::LimbIndex::Spine, "Spine"},
                  {EnemyController::LimbIndex::LeftArm, "LeftArm"},
                  {EnemyController::LimbIndex::LeftForeArm, "LeftForeArm"},
                  {EnemyController::LimbIndex::Head, "Head"}, {EnemyController::LimbIndex::RightArm, "RightArm"},
                  {EnemyController::LimbIndex::RightForeArm, "RightForeArm"})
ENGINE_ENUM_NAMES(EnemyController::CameraStatus, {EnemyController::CameraStatus::Deactivated, "Deactivated"},
                  {EnemyController::CameraStatus::Target, "Target"},
                  {EnemyController::CameraStatus::Override, "Override"})

// Registers the enemy components with the component registry and their
// bindable methods with the method registry. The layers the enemies use and
// their rules are the game's (game/shared/physics_layers.h).
void RegisterEnemyComponents();

}  // namespace game
