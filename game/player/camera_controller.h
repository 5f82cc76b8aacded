#pragma once
// CameraController: moves the scene's camera. It is not attached to the
// character: once per physics step it eases the camera's world position and
// rotation towards the goal of the current mode, so every change of mode is a
// smooth glide.
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

#include <cstdint>
#include <string>

namespace engine {
class Camera;
}

namespace game {

enum class CameraMode : int32_t { FPS = 0, TPS = 1, Follow = 2, Death = 3, BeforeFollow = 4 };
ENGINE_ENUM_NAMES(CameraMode, {CameraMode::FPS, "FPS"}, {CameraMode::TPS, "TPS"}, {CameraMode::Follow, "Follow"},
                  {CameraMode::Death, "Death"}, {CameraMode::BeforeFollow, "BeforeFollow"})

class CameraController : public engine::Behaviour {
  ENGINE_COMPONENT(CameraController)

 public:
  static CameraController* Main() { return Singleton<CameraController>::Main(); }
  // Switches the main camera, when there is one, to this mode.
  static void SetMainMode(CameraMode mode) {
    if (CameraController* camera = Main()) camera->SetCameraMode(mode);
  }

  // --- authored ---
  engine::Ref<engine::Transform> fpsPivot;
  engine::Ref<engine::Transform> tpsPivot;
  engine::Ref<engine::Transform> deathPivot;
  engine::Ref<engine::Transform> beforeThrowPivot;
  engine::Vec3 throwOffset{0.0f};
  engine::Vec3 throwRotation{0.0f};  // Euler degrees
  engine::Vec3 deathOffset{0.0f};
  engine::Vec3 deathRotation{0.0f};  // Euler degrees; zero means the death pivot's own rotation
  float interpolationSpeed = 0.1f;
  float deathSpeed = 0.05f;
  // The first-person view leaves the runner's own layer out once the camera is
  // within runnerHideDistance of the first-person pivot, so the body (and
  // what it casts on the ground) neither fills nor clips the picture.
  std::string runnerLayer = "Player";
  float runnerHideDistance = 1.5f;
  // The views of the throw (before it and following it) leave this layer out:
  // the gates' crossbars, which would otherwise cut across the picture as the
  // camera glides down past them.
  std::string throwHiddenLayer;

  // --- run time ---
  engine::RoutineHandle cameraRoutine;
  // The mode last asked for; the game opens on the third-person view.
  CameraMode cameraMode = CameraMode::TPS;

  void Awake() override { Singleton<CameraController>::Store(this); }
  void Start() override;
  // After the frame's moves: the runner hidden or shown, and the aim counted.
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Always restarts the mode's routine, also for the mode already in force.
  void SetCameraMode(CameraMode mode);
  // Bound controls pass the mode as its number.
  void SetCameraModeIndex(int mode) { SetCameraMode(static_cast<CameraMode>(mode)); }

 private:
  engine::Routine PivotFollow(engine::Ref<engine::Transform> pivot, float fraction, engine::Vec3 positionOffset,
                              engine::Vec3 rotationOffset);
  engine::Routine FixedView();
  engine::Routine ThrowFollow();
  // The runner in its own first-person view, the gates' crossbars in the throw views.
  void ShowRunner(engine::Camera& camera);
  // The play report's aim and closeness counts for this frame.
  void CountFrame(const engine::Camera& camera) const;
  // One step of the glide towards a goal.
  void Glide(const engine::Vec3& goalPosition, const engine::Quat& goalRotation, float fraction);
};

}  // namespace game
