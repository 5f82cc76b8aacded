// PlayerController: the run along the route, the charge run, the slow motion
// of the throw phase and the tap-fast charge.
#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/player/player_motion.h"
#include "game/report/play_counter.h"
#include "game/world/map_controller.h"

#include <cmath>

namespace game {

namespace {
// The longest the runner stood still in one go, in tenths of a second (the report shows seconds).
const PlayCounter kLongestStopTenths{"runner.longestStopTenths"};
const PlayCounter kMovedOn{"runner.movedOn"};
}  // namespace

void PlayerController::SetCharacterMovement(MovementType type, float newSpeed) {
  if (characterMovementRoutine) StopRoutine(characterMovementRoutine);
  speed = newSpeed;
  switch (type) {
    case MovementType::Normal: characterMovementRoutine = StartRoutine(CharacterMovement()); break;
    case MovementType::Charge: characterMovementRoutine = StartRoutine(ChargeMovement()); break;
    case MovementType::Idle: break;
    case MovementType::Reset:
      transform().SetPosition(engine::Vec3(0.0f));
      HoldInPlace(Rigidbody.get());
      break;
  }
}

engine::Routine PlayerController::CharacterMovement() {
  engine::Ref<MapController> map = MapController::Main();
  canMove = true;
  if (!map || map->movementPositions.empty()) {
    engine::log::Warn("PlayerController: the level has no route points; the player stands");
    co_return;
  }
  size_t routeIndex = 0;
  float turnRate = 0.0f;
  engine::Vec3 routeTarget = map->movementPositions.front();
  float currentSpeed = 0.0f;
  float standing = 0.0f;

  while (true) {
    co_await engine::WaitFixedStep{};
    engine::Rigidbody* body = Rigidbody.get();
    if (!map || !body) co_return;  // the level or the body went away
    const float step = time().fixedDeltaTime();
    const engine::Vec3 position = body->position();
    const engine::Vec3 characterPosition = transform().position();

    // 1. The enemies: nearest target, nearest override, and those run past.
    engine::Ref<EnemyController> target;
    float targetDistance = motion::kNoEnemy;
    engine::Ref<EnemyController> overrideEnemy;
    float overrideDistance = motion::kNoEnemy;
    // By index: a death's bound actions may add to the list while it is walked.
    for (size_t i = 0; i < map->enemies.size(); ++i) {
      EnemyController* enemy = map->enemies[i].get();
      if (!enemy) continue;
      const engine::Vec3 enemyPosition = enemy->transform().position();
      const float d = glm::distance(enemyPosition, characterPosition);
      if (enemy->cameraStatus == EnemyController::CameraStatus::Target) {
        if (d < targetDistance) {
          target = enemy;
          targetDistance = d;
        }
      } else if (canOverride && enemy->cameraStatus == EnemyController::CameraStatus::Override) {
        if (d < overrideDistance) {
          overrideEnemy = enemy;
          overrideDistance = d;
        }
      }
      if (enemyPosition.z <= characterPosition.z) enemy->Kill(false);
    }

    // 2. Speed.
    currentSpeed = motion::RunSpeedStep(currentSpeed, speed, static_cast<bool>(overrideEnemy), canMove, targetDistance,
                                        stopDistance, speedUpPerSec, speedDownPerSec, step);
    standing = motion::StandingStep(standing, currentSpeed, step);
    kLongestStopTenths.Max(static_cast<int64_t>(standing * 10.0f));
    if (target && targetDistance <= stopDistance) KeepStopShort(*map, body, characterPosition, standing);

    // 3. Move towards the route target.
    const engine::Vec3 m = engine::SafeNormalize(routeTarget - position);
    body->MovePosition(position + m * currentSpeed * step);

    // 4. Next route point once this one is within two steps at top speed.
    if (glm::distance(position, routeTarget) <= 2.0f * speed * step) {
      if (routeIndex + 1 < map->movementPositions.size()) ++routeIndex;
      routeTarget = map->movementPositions[routeIndex];
    }

    // 5. Turning.
    if (!canRotate) continue;
    engine::Ref<EnemyController> face = overrideEnemy;
    if (!face && target && targetDistance <= turnDistance) face = target;
    engine::Vec3 toward = m;
    if (face) toward = face->transform().position() - characterPosition;
    const engine::Vec3 v = motion::FacingVector(toward, turnDamp);
    const engine::Quat goal = engine::LookRotation(v);
    const engine::Quat rotation = body->rotation();
    const engine::Vec3 g = glm::inverse(rotation) * engine::axis::kForward;
    turnRate = motion::TurnRateStep(turnRate, engine::Angle(g, v), angleUpPerSec, angleSpeed, step);
    body->MoveRotation(engine::RotateTowards(rotation, goal, turnRate * step));
  }
}

void PlayerController::KeepStopShort(MapController& map, engine::Rigidbody* body, const engine::Vec3& at,
                                     float standing) {
  const motion::StopCall call = motion::AtStop(standing);
  if (call == motion::StopCall::Wait) return;
  const float reach = call == motion::StopCall::MoveOn ? stopDistance * motion::kMoveOnReach : stopDistance;
  bool movedOn = false;
  for (size_t i = 0; i < map.enemies.size(); ++i) {
    EnemyController* enemy = map.enemies[i].get();
    if (!enemy || enemy->isDead || enemy->cameraStatus != EnemyController::CameraStatus::Target) continue;
    if (glm::distance(enemy->transform().position(), at) > reach) continue;
    if (call == motion::StopCall::CallForward) {
      enemy->ComeForward(body);
    } else {
      // Past it: the runner no longer stops for it, and running past it finishes it as usual.
      enemy->cameraStatus = EnemyController::CameraStatus::Deactivated;
      movedOn = true;
    }
  }
  if (movedOn) kMovedOn.Add();
}

engine::Routine PlayerController::ChargeMovement() {
  while (true) {
    co_await engine::WaitFixedStep{};
    engine::Rigidbody* body = Rigidbody.get();
    if (!body) co_return;
    const float step = time().fixedDeltaTime();
    // Straight down the track, whatever the route, straightening up on the way.
    body->MovePosition(body->position() + engine::axis::kForward * chargeSpeed * step);
    body->MoveRotation(engine::Lerp(body->rotation(), engine::kIdentity, turnSpeed));
  }
}

void PlayerController::SetActiveChargeRoutine(bool activate) {
  if (slowMotionRoutine) StopRoutine(slowMotionRoutine);
  if (chargeRoutine) StopRoutine(chargeRoutine);
  if (activate) {
    slowMotionRoutine = StartRoutine(SlowMotionStart());
    if (chargeIndicatorPanel) chargeIndicatorPanel->SetActive(true);
    chargeRoutine = StartRoutine(ChargeRoutine());
    return;
  }
  if (chargeIndicatorPanel) chargeIndicatorPanel->SetActive(false);
  time().SetTimeScale(1.0f);
  time().SetFixedDeltaTime(fixedDelta);
}

engine::Routine PlayerController::SlowMotionStart() {
  float goalScale = slowTimeAmount;
  // A negative scale would be refused by the clock half way while the
  // physics step kept shrinking towards nothing.
  engine::debug::Replace(goalScale, goalScale >= 0.0f && std::isfinite(goalScale), 1.0f,
                         "PlayerController: slowTimeAmount {} is not a time scale; the throw runs at normal speed",
                         slowTimeAmount);
  const float goalStep = fixedDelta * goalScale;
  float t = 0.0f;
  co_await engine::NextFrame{};
  while (true) {
    // Real time, so the ramp takes 0.4 s however slow the game already runs;
    // the physics step shrinks with the scale so motion stays smooth.
    t += time().unscaledDeltaTime() / 0.4f;
    time().SetTimeScale(engine::Lerp(1.0f, goalScale, t));
    time().SetFixedDeltaTime(engine::Lerp(fixedDelta, goalStep, t));
    if (t >= 1.0f) co_return;
    co_await engine::NextFrame{};
  }
}

engine::Routine PlayerController::ChargeRoutine() {
  chargeAmount = 0.0f;
  while (true) {
    if (powerTarget) powerTarget->SetRotation(engine::Euler(0.0f, 0.0f, motion::NeedleAngle(chargeAmount)));
    co_await engine::NextFrame{};
    // The loss is per second of real time whatever the slow motion. Real frame
    // time gives that directly, and unlike dividing the scaled frame time by
    // the scale it stays defined while time stands still.
    const bool tapped = world().input().GetMouseButtonDown(0);
    chargeAmount = motion::ChargeStep(chargeAmount, decreasePerSec, time().unscaledDeltaTime(), tapped, increaseAmount);
    if (tapped)
      if (GameplayManager* manager = GameplayManager::Main()) manager->PlayHaptic();
  }
}

}  // namespace game
