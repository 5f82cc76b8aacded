#pragma once
// The arithmetic of the player's motion, kept apart from the components that
// run it so each rule can be checked on its own: one physics step of the run
// (speed, facing), the weapon's steering goal, the tap-fast gauge, the revive
// countdown text and the camera's glide.
#include "engine/math/math.h"

#include <cmath>
#include <string>

namespace game::motion {

// --- the run ----------------------------------------------------------------

// Nearest enemies found by the scan of one step. A distance of kNoEnemy means none.
inline constexpr float kNoEnemy = 999.0f;

// The running speed after one step: it gains speedUp × step unless an
// override enemy is present, the character may not move or a target enemy is
// within stopDistance, in which case it loses speedDown × step; it stays
// within 0..topSpeed.
inline float RunSpeedStep(float current, float topSpeed, bool overridePresent, bool canMove, float targetDistance,
                          float stopDistance, float speedUpPerSec, float speedDownPerSec, float step) {
  if (!overridePresent && canMove && targetDistance > stopDistance)
    current += speedUpPerSec * step;
  else
    current -= speedDownPerSec * step;
  return engine::Clamp(current, 0.0f, std::max(topSpeed, 0.0f));
}

// --- the stops ----------------------------------------------------------------

// Below this speed (units per second) the runner counts as standing still.
inline constexpr float kStandingSpeed = 0.1f;
// A stop before enemies is kept short: after this long standing, enemies still
// dormant within reach wake and come at the runner...
inline constexpr float kCallForwardSeconds = 1.5f;
// ... and after this long the runner moves on past those it stopped for.
inline constexpr float kMoveOnSeconds = 4.5f;
// Enemies within this many times stopDistance are moved on from together, so
// the next one a step further does not stop the runner at once again.
inline constexpr float kMoveOnReach = 1.5f;

// Seconds stood still after one step: they grow while the speed is below
// kStandingSpeed and start again from 0 once the runner moves.
inline float StandingStep(float standing, float currentSpeed, float step) {
  return currentSpeed < kStandingSpeed ? standing + step : 0.0f;
}

// What a stop before enemies calls for after `standing` seconds.
enum class StopCall { Wait, CallForward, MoveOn };
inline StopCall AtStop(float standing) {
  if (standing >= kMoveOnSeconds) return StopCall::MoveOn;
  if (standing >= kCallForwardSeconds) return StopCall::CallForward;
  return StopCall::Wait;
}

// The direction the running character wants to face: towards `toward`
// (enemy or route target, relative to the character) flattened, its sideways
// part damped, and never behind the character.
// The runner faces at most this far off the track's direction: an enemy
// knocked down right beside it (its object still at its standing point) would
// otherwise swing the runner, and the camera with it, round to face the wall.
inline constexpr float kMaxFacingDegrees = 50.0f;

inline engine::Vec3 FacingVector(engine::Vec3 toward, float turnDamp) {
  toward.y = 0.0f;
  toward.x *= 1.0f - turnDamp;
  if (toward.z <= 0.0f) toward.z = 1.0f;
  const float maxSideways = toward.z * std::tan(glm::radians(kMaxFacingDegrees));
  toward.x = engine::Clamp(toward.x, -maxSideways, maxSideways);
  return engine::SafeNormalize(toward);
}

// The turning rate after one step: it builds up by angleUpPerSec × step to at
// most angleSpeed while the character is more than half a degree off its
// goal, and drops to zero once it is on it.
inline float TurnRateStep(float rate, float offByDegrees, float angleUpPerSec, float angleSpeed, float step) {
  if (offByDegrees >= 0.5f) return engine::Clamp(rate + angleUpPerSec * step, 0.0f, std::max(angleSpeed, 0.0f));
  return 0.0f;
}

// --- the weapon -------------------------------------------------------------

// The steering goal in Euler degrees (pitch, yaw, 0) before the character's
// heading is added: the drag of the latest frame moves it once per step.
struct SteerGoal {
  float pitch = 0.0f;
  float yaw = 0.0f;
};

inline void SteerStep(SteerGoal& goal, engine::Vec2 drag, bool canRotateWeapon, float step, float topLimitX,
                      float bottomLimitX, float limitY) {
  if (canRotateWeapon) {
    // Dragging up raises the tip (a positive pitch lowers it); dragging right swings it right.
    goal.pitch -= step * drag.y;
    goal.yaw += step * drag.x;
  }
  goal.pitch = engine::Clamp(goal.pitch, -topLimitX, std::max(bottomLimitX, -topLimitX));
  goal.yaw = engine::Clamp(goal.yaw, -limitY, std::max(limitY, -limitY));
}

// Minus the character's heading about world up, in degrees: the signed angle
// from world forward to world forward seen in the character's frame.
inline float NegativeHeading(const engine::Quat& characterRotation) {
  const engine::Vec3 seen = glm::inverse(characterRotation) * engine::axis::kForward;
  return engine::SignedAngle(engine::axis::kForward, seen, engine::axis::kUp);
}

// The weapon's world goal rotation: the goal yaw added to the character's heading.
inline engine::Quat SteerRotation(const SteerGoal& goal, const engine::Quat& characterRotation) {
  return engine::Euler(goal.pitch, goal.yaw - NegativeHeading(characterRotation), 0.0f);
}

// The drag of one frame: pointer travel over the screen width, times sensitivity.
inline engine::Vec2 Drag(engine::Vec2 pointer, engine::Vec2 previous, float screenWidth, float sensitivity) {
  if (screenWidth <= 0.0f) return engine::Vec2(0.0f);
  return sensitivity * ((pointer - previous) / screenWidth);
}

// --- the tap-fast gauge -----------------------------------------------------

// One frame of the gauge: it loses decreasePerSec per second of real time,
// then a tap adds increaseAmount, within 0..1.
inline float ChargeStep(float amount, float decreasePerSec, float realFrameSeconds, bool tapped,
                        float increaseAmount) {
  amount = std::max(0.0f, amount - decreasePerSec * realFrameSeconds);
  if (tapped) amount = std::min(amount + increaseAmount, 1.0f);
  return engine::Clamp01(amount);
}

// The needle's roll in degrees: 120 empty, 0 half, −120 full.
inline float NeedleAngle(float amount) { return engine::Lerp(120.0f, -120.0f, amount); }

// --- the revive countdown ---------------------------------------------------

// Whole seconds left, as shown: the smallest integer not below the timer,
// with the timer held within 0..countdown.
inline std::string CountdownText(float timer, int countdown) {
  const float held = engine::Clamp(timer, 0.0f, static_cast<float>(std::max(countdown, 0)));
  return std::to_string(static_cast<int>(std::ceil(held)));
}

// --- the camera -------------------------------------------------------------

// One step of a glide: the fraction (held within 0..1) of the remaining way.
inline engine::Vec3 GlidePosition(const engine::Vec3& from, const engine::Vec3& goal, float fraction) {
  return from + (goal - from) * engine::Clamp01(fraction);
}

}  // namespace game::motion
