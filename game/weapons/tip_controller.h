#pragma once
// TipController: the lance tip at the end of the player's pole weapon,
// switched on from the "Victory" gate to the end of a level. Enemies whose
// limbs touch it are skewered: their hips bodies are pulled into evenly spaced
// slots between `top` and `bottom` and carried along. From the "Throw" gate
// they are held tight; the weapon's throw event hurls them forward, faster the
// later they were skewered, the more charge and the further the player has
// come, and once they have come to rest the level is complete. On a level
// whose finish pins its bodies instead (ThrowTipFinish), the tip hands what it
// skewers and its throw to the ThrowTipController below it.
#include "engine/math/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

#include <vector>

namespace game {

class EnemyController;
class ThrowTipController;

class TipController : public engine::Behaviour {
  ENGINE_COMPONENT(TipController)

 public:
  // A thrown body slower than this along z has come to rest.
  static constexpr float kRestSpeedZ = 0.5f;
  static constexpr float kLandingPoll = 0.25f;   // seconds of game time between checks
  static constexpr float kFinishDelay = 0.5f;    // after the last body rests

  static TipController* Main() { return Singleton<TipController>::Main(); }

  // Bodies thrown at the finish that are still travelling; the camera's follow
  // mode chases the furthest. Readers skip entries whose body is gone.
  static inline std::vector<engine::Ref<engine::Rigidbody>> thrownBodies;

  // --- authored ---
  engine::Ref<engine::Transform> top;     // front end of the pole: the newest enemy sits here
  engine::Ref<engine::Transform> bottom;  // further back, towards the player
  float counterDrag = 1.0f;               // drag compensation while held for the throw
  float maxMoveSpeed = 10.0f;             // pull speed towards the slots before the "Throw" gate
  engine::Vec3 throwDirection{0.0f, 0.3f, 1.0f};
  float throwSpeedMultiplier = 10.0f;     // base throw speed per stack place
  float throwSpeedMax = 100.0f;           // cap of the charged base speed
  int throwLevelCap = 100;                // saved level at which the progress factor peaks
  // Bounds on the landing wait, so a body that never slows along z (sliding
  // off the end of the track, falling with some forward speed) cannot keep
  // the level from completing: below this world height a body counts as come
  // to rest, and after this many seconds of game time every body does.
  float restHeight = -5.0f;
  float landingTimeMax = 10.0f;

  // --- run time ---
  std::vector<engine::Ref<EnemyController>> spikedEnemies;  // in skewering order, no repeats
  bool throwStarted = false;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Skewers an enemy (its limb touched the tip): listed once, carried to its slot.
  void AddRagdoll(EnemyController* enemyController);
  // The "Throw" gate: hold the skewered bodies tight from now on.
  void StartThrow() { throwStarted = true; }
  // The weapon's throw event: release and throw every skewered enemy.
  void Throw();
  // Back to the start of a level: no routine, empty lists, flag clear.
  void ResetTip();

  // The throw speed of the enemy at stack place `index` (0 = skewered first),
  // before the direction: the charged speed, capped, times the progress factor.
  float ThrowSpeed(int index, float charge, int savedLevel) const;
  // Where stack place `index` of `count` is held, from the markers' current positions.
  engine::Vec3 SlotPosition(int index, int count) const;

 private:
  engine::Routine MoveRagdolls();
  engine::Routine ThrowLogic();
  static engine::Rigidbody* HipsBody(const EnemyController* enemy);
  // The pinning variant below this tip, when a level's finish has switched it on.
  ThrowTipController* FinishVariant() const;
  // Every limb body of a thrown enemy carries the "Coin" tag: the multiplier
  // bars count coin-tagged bodies.
  static void TagAsCoin(EnemyController& enemy);

  engine::RoutineHandle moveRoutine;
};

}  // namespace game
