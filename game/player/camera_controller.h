#pragma once
// The camera rig: glides between the first-person, third-person, follow and
// death views.
//
// To be completed: so far it only records the mode it was asked for; the
// views and their glides arrive with the camera rig's own work.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

#include <cstdint>

namespace game {

enum class CameraMode : int32_t { FPS = 0, TPS = 1, Follow = 2, Death = 3, BeforeFollow = 4 };
ENGINE_ENUM_NAMES(CameraMode, {CameraMode::FPS, "FPS"}, {CameraMode::TPS, "TPS"}, {CameraMode::Follow, "Follow"},
                  {CameraMode::Death, "Death"}, {CameraMode::BeforeFollow, "BeforeFollow"})

class CameraController : public engine::Behaviour {
  ENGINE_COMPONENT(CameraController)

 public:
  static CameraController* Main() { return Singleton<CameraController>::Main(); }

  // The game opens on the third-person view.
  CameraMode cameraMode = CameraMode::TPS;

  void Awake() override { Singleton<CameraController>::Store(this); }
  void SetCameraMode(CameraMode mode) { cameraMode = mode; }
};

}  // namespace game
