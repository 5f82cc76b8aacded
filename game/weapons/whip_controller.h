#pragma once
// WhipController: the whip power-up. Instead of a steered pole, a tap on an
// enemy lashes the whip out (its authored animation); it wraps the tapped
// limb and holds it, drawn as a smoothed line from the handle. A swipe then
// flings the enemy the way the finger went, harder for a longer swipe; a
// moment later the enemy dies and the whip rolls back for the next one.
//
// The whip is a chain of pivots (the bones its animation moves) under
// `pivots`; while it holds an enemy the code moves them instead, and every
// frame the line renderer draws a smoothed curve through them.
#include "engine/math/math.h"
#include "engine/render/line_renderer.h"
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
}

namespace game {

class EnemyController;
class RagdollCollision;

class WhipController : public engine::Behaviour {
  ENGINE_COMPONENT(WhipController)

 public:
  enum class State : int32_t { Idle = 0, Whipping = 1, Holding = 2, Returning = 3 };
  // A tap reaches enemies this far from the camera.
  static constexpr float kReach = 8.0f;

  // --- authored ---
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::Transform> pivots;  // parent of the pivot chain, handle first; carries the animator
  engine::Ref<engine::Transform> startPivot;
  int iterations = 1;
  float minCurveDistance = 0.05f;
  float steep = 0.5f;
  bool addBefore = true;
  bool addAfter = true;
  uint32_t layerMask = ~0u;  // what a tap can hit: enemy limbs only
  float whipWaitTime = 0.3f;
  float holdLerp = 0.1f;
  float throwVelocity = 10.0f;
  float allBodiesPercent = 0.3f;
  float throwScreenPercent = 0.15f;
  float returnDelay = 0.2f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;

  State state() const { return state_; }
  EnemyController* targetEnemy() const { return targetEnemyController.get(); }
  RagdollCollision* targetLimb() const { return targetRagdollCollision.get(); }

  // One smoothing pass over `points` with this whip's settings.
  std::vector<engine::Vec3> Curvilize(const std::vector<engine::Vec3>& points) const;
  // The goal of pivot `i` of `count` while holding: the handle for all but the last.
  static engine::Vec3 HoldGoal(int i, int count, const engine::Vec3& start, const engine::Vec3& end);

 private:
  engine::Routine UpdateLogic();
  void PivotHold();
  void LineLogic();
  // Where the whip's end is drawn to: the limb's indicator grip, or the limb.
  bool HoldPoint(engine::Vec3& out) const;
  void ShowIndicator(bool shown);
  void Reset();
  std::vector<engine::Transform*> Chain() const;

  engine::Animator* animator_ = nullptr;
  bool started_ = false;
  State state_ = State::Idle;
  engine::Ref<EnemyController> targetEnemyController;
  engine::Ref<RagdollCollision> targetRagdollCollision;
  bool throwReady = false;
  engine::Vec3 throwMousePosition{0.0f};
  bool warnedNoPivots_ = false;
};

ENGINE_ENUM_NAMES(WhipController::State, {WhipController::State::Idle, "Idle"},
                  {WhipController::State::Whipping, "Whipping"}, {WhipController::State::Holding, "Holding"},
                  {WhipController::State::Returning, "Returning"})

}  // namespace game
