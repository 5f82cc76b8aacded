#pragma once
// KingpinController: the boss at the end of a zone. It stands holding an
// enemy over its head; once the player comes within `throwDistance` it stops
// the player, throws the held enemy at it (the thrown enemy's own activation
// makes it fly), picks up the next, and after `throwAmount` throws comes
// after the player itself as an ordinary enemy (its own EnemyController).
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace game {

class EnemyController;
class PlayerController;

class KingpinController : public engine::Behaviour {
  ENGINE_COMPONENT(KingpinController)

 public:
  // --- authored ---
  std::vector<engine::TemplateRef> prefabs;  // held enemies; the tester switch kingpinEnemyIndex picks one
  int throwAmount = 3;                       // throws left
  float throwDistance = 12.0f;               // the player must be nearer than this for a throw
  float playerStopDelay = 0.5f;              // seconds from stopping the player to the throw
  float spawnDelay = 1.0f;                   // seconds from a throw to the next held enemy
  float playerMovementDelay = 1.5f;          // seconds the player is held still
  float throwDelay = 1.5f;                   // seconds after a throw before the range is tested again
  // Where the held enemy is carried; the kingpin's own place when empty.
  engine::Ref<engine::Transform> holdPivot;

  // --- run time ---
  engine::Ref<EnemyController> spawnedEnemy;
  engine::RoutineHandle playerMovementRoutine;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Creates the next held enemy; null when there is no template to make it from.
  EnemyController* SpawnHeld();

 private:
  engine::Routine MainRoutine();
  engine::Routine ThrowRoutine();
  engine::Routine PlayerStopRoutine();
  void SetTrigger(const char* name);
  void ReleasePlayer();

  engine::Ref<PlayerController> heldPlayer_;  // the player this kingpin stopped, until let go
  bool defeatCounted_ = false;
  bool toldNoPrefab_ = false;
};

}  // namespace game
