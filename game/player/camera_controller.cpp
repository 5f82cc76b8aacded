/*
 * Runs one routine at a time that glides the camera towards the goal of the current mode.
 * SetCameraMode stops the old routine and starts PivotFollow, FixedView or ThrowFollow, and each
 * of these moves the camera through Glide after a fixed step. Separately, LateUpdate adjusts which
 * layers the camera draws and feeds the play counters. Both sides share cameraMode, which
 * SetCameraMode alone writes after construction.
 */
#include "game/player/camera_controller.h"

#include "engine/animation/animation_system.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/tags.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_motion.h"
#include "game/report/play_counter.h"
#include "game/weapons/tip_controller.h"
#include "game/world/map_controller.h"

namespace game {

namespace {
const PlayCounter kRunningFrames{"aim.runningFrames"};
const PlayCounter kTipOffScreen{"aim.tipOffScreen"};
const PlayCounter kEnemyTooClose{"camera.enemyTooClose"};
// Nearer than this, an enemy's head fills the view or is cut by it.
constexpr float kTooCloseMetres = 1.0f;
}  // namespace

void CameraController::Start() {
  // The default value of cameraMode starts no routine by itself; without this call the camera
  // would not move until the first change of mode.
  SetCameraMode(CameraMode::TPS);
  // Animation far from what the player sees may run at half rate.
  if (engine::Camera* camera = engine::Camera::main(world()))
    world().GetSystem<engine::AnimationSystem>().SetViewpoint(&camera->transform());
}

void CameraController::VisitFields(engine::FieldVisitor& v) {
  v.Field("fpsPivot", fpsPivot);
  v.Field("tpsPivot", tpsPivot);
  v.Field("deathPivot", deathPivot);
  v.Field("beforeThrowPivot", beforeThrowPivot);
  v.Field("throwOffset", throwOffset);
  v.Field("throwRotation", throwRotation);
  v.Field("deathOffset", deathOffset);
  v.Field("deathRotation", deathRotation);
  v.Field("interpolationSpeed", interpolationSpeed);
  v.Field("deathSpeed", deathSpeed);
  v.Field("runnerLayer", runnerLayer);
  v.Field("runnerHideDistance", runnerHideDistance);
  v.Field("throwHiddenLayer", throwHiddenLayer);
}

void CameraController::LateUpdate() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  if (!camera) return;
  ShowRunner(*camera);
  CountFrame(*camera);
}

namespace {

// Changes one layer's bit and leaves the rest of the mask alone. Layer 8, for example, has the bit
// 256: showing sets it, hiding clears it.
void ShowLayer(engine::Camera& camera, const std::string& name, bool show) {
  const int layer = engine::Layers::NameToLayer(name);
  // An index outside 0 to 31 has no bit in the mask, and shifting by it would be undefined.
  if (layer < 0 || layer >= 32) return;
  const uint32_t bit = 1u << static_cast<uint32_t>(layer);
  camera.cullingMask = show ? (camera.cullingMask | bit) : (camera.cullingMask & ~bit);
}

}  // namespace

void CameraController::ShowRunner(engine::Camera& camera) {
  const engine::Transform* pivot = fpsPivot.get();
  // Both the mode and the distance count, so the runner stays visible while the camera is still
  // gliding in. With the default 1.5, a camera 2.0 from the pivot still shows the runner and one
  // at 1.2 hides it. Without a pivot the runner is shown.
  const bool hide = cameraMode == CameraMode::FPS && pivot &&
                    glm::distance(transform().position(), pivot->position()) <= runnerHideDistance;
  ShowLayer(camera, runnerLayer, !hide);
  // With no layer named, the throw views hide nothing.
  if (!throwHiddenLayer.empty()) {
    const bool throwView = cameraMode == CameraMode::BeforeFollow || cameraMode == CameraMode::Follow;
    ShowLayer(camera, throwHiddenLayer, !throwView);
  }
}

// Takes the closeness count in every mode, but the aim count only for a living first-person runner
// whose weapon movement is enabled.
void CameraController::CountFrame(const engine::Camera& camera) const {
  const engine::Vec3 eye = transform().position();
  if (const MapController* map = MapController::Main()) {
    constexpr auto kHead = static_cast<size_t>(EnemyController::LimbIndex::Head);
    for (const engine::Ref<EnemyController>& ref : map->enemies) {
      const EnemyController* enemy = ref.get();
      // The size test must come before the head is indexed below, as an enemy may have fewer
      // limbs.
      if (!enemy || enemy->isDead || !enemy->gameObject().activeInHierarchy() || enemy->limbs.size() <= kHead) continue;
      const EnemyController::Limb& head = enemy->limbs[kHead];
      // The drawn head: the limb body once the ragdoll shows, else the animated bone.
      const engine::Transform* drawn = nullptr;
      if (head.ragdoll && head.ragdoll->gameObject().activeInHierarchy()) drawn = &head.ragdoll->transform();
      else if (head.animation) drawn = head.animation.get();
      if (drawn && glm::distance(drawn->position(), eye) < kTooCloseMetres) {
        kEnemyTooClose.Add();
        // One close head is enough: the counter grows by at most one per frame, however many
        // enemies are near.
        break;
      }
    }
  }
  const PlayerController* player = PlayerController::Main();
  if (cameraMode != CameraMode::FPS || !player || !player->running || !player->weaponMovementEnabled ||
      PlayerController::isDead)
    return;
  const TipController* tip = player->tipController.get();
  if (!tip) return;
  // Counted after the same tests as kTipOffScreen, so the off-screen count can be read as a share
  // of this one.
  kRunningFrames.Add();
  const engine::Vec3 at = camera.WorldToScreenPoint(tip->transform().position());
  // The depth z is tested too, because a point behind the camera can still project to x and y
  // values inside the picture.
  const bool onScreen = at.z > 0.0f && at.x >= 0.0f && at.y >= 0.0f && at.x <= static_cast<float>(camera.pixelWidth()) &&
                        at.y <= static_cast<float>(camera.pixelHeight());
  if (!onScreen) kTipOffScreen.Add();
}

void CameraController::SetCameraMode(CameraMode mode) {
  // Two routines left running would pull the camera towards different goals in the same step.
  if (cameraRoutine) StopRoutine(cameraRoutine);
  cameraMode = mode;
  switch (mode) {
    case CameraMode::FPS:
      cameraRoutine = StartRoutine(PivotFollow(fpsPivot, interpolationSpeed, engine::Vec3(0.0f), engine::Vec3(0.0f)));
      break;
    case CameraMode::TPS:
      cameraRoutine = StartRoutine(PivotFollow(tpsPivot, interpolationSpeed, engine::Vec3(0.0f), engine::Vec3(0.0f)));
      break;
    case CameraMode::Death:
      cameraRoutine = StartRoutine(PivotFollow(deathPivot, deathSpeed, deathOffset, deathRotation));
      break;
    case CameraMode::BeforeFollow: cameraRoutine = StartRoutine(FixedView()); break;
    case CameraMode::Follow: cameraRoutine = StartRoutine(ThrowFollow()); break;
    // SetCameraModeIndex casts any number, so a value such as 7 can arrive here. The old routine
    // has already been stopped, and the handle is cleared to match.
    default:
      engine::log::Warn("CameraController: no camera mode {}; the camera stays put", static_cast<int>(mode));
      cameraRoutine.Reset();
      break;
  }
}

// Covers only a fraction of the remaining turn per call, so the rotation slows as it nears the
// goal.
void CameraController::Glide(const engine::Vec3& goalPosition, const engine::Quat& goalRotation, float fraction) {
  engine::Transform& t = transform();
  t.SetPositionAndRotation(motion::GlidePosition(t.position(), goalPosition, fraction),
                           engine::Lerp(t.rotation(), goalRotation, fraction));
}

// The arguments are taken by value because the routine lives on after SetCameraMode returns;
// references to the temporary offsets passed there would dangle.
engine::Routine CameraController::PivotFollow(engine::Ref<engine::Transform> pivot, float fraction,
                                              engine::Vec3 positionOffset, engine::Vec3 rotationOffset) {
  // A zero offset means "look the way the pivot looks".
  const bool ownRotation = engine::ApproxEqual(rotationOffset, engine::Vec3(0.0f));
  const engine::Quat fixedRotation = engine::Euler(rotationOffset);
  while (true) {
    co_await engine::WaitFixedStep{};
    // Read afresh every step, so the camera keeps gliding after a moving pivot.
    engine::Transform* p = pivot.get();
    // A missing pivot only pauses the glide. The wait stands at the top of the loop, so continue
    // still gives way for a step instead of spinning.
    if (!p) continue;
    Glide(p->position() + positionOffset, ownRotation ? p->rotation() : fixedRotation, fraction);
  }
}

// Reads the pivot's pose once, so the goal stays put even if the pivot moves later. Without a
// pivot the routine ends and the camera stays where it is.
engine::Routine CameraController::FixedView() {
  engine::Transform* pivot = beforeThrowPivot.get();
  if (!pivot) co_return;
  const engine::Vec3 goalPosition = pivot->position();
  const engine::Quat goalRotation = pivot->rotation();
  while (true) {
    co_await engine::WaitFixedStep{};
    // A fifth of the default interpolationSpeed of 0.1, which makes this the slower glide.
    Glide(goalPosition, goalRotation, 0.02f);
  }
}

engine::Routine CameraController::ThrowFollow() {
  // The thrown bodies get moving first.
  co_await engine::WaitSeconds{0.1f};
  // Starts at the origin and is replaced only by a body with a larger z. With bodies at z 4 and 7
  // the goal becomes the second one, and it stays at 7 if that body later rolls back to 6.5.
  engine::Vec3 goal{0.0f};
  if (TipController::thrownBodies.empty()) co_return;
  const engine::Quat goalRotation = engine::Euler(throwRotation);
  while (true) {
    co_await engine::WaitFixedStep{};
    if (TipController::thrownBodies.empty()) co_return;  // the camera stays where it is
    // Only ever forward: the body that got furthest, even once it has settled.
    for (const auto& ref : TipController::thrownBodies)
      if (const auto* body = ref.get(); body && body->transform().position().z > goal.z)
        goal = body->transform().position();
    Glide(goal + throwOffset, goalRotation, interpolationSpeed);
  }
}

}  // namespace game
