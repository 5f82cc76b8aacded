#pragma once
// PowerUpTutorial: placed in a tutorial level, it pauses the level at
// authored distances and has the popup point at a power-up. One stop fires
// per frame at most; after the last it switches itself off.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace game {

class PlayerController;

class PowerUpTutorial : public engine::Behaviour {
  ENGINE_COMPONENT(PowerUpTutorial)

 public:
  struct Setting {
    float distance = 0.0f;  // world z at which the stop fires
    int type = 0;           // the PlayerController::PowerUpType to point at
    void VisitFields(engine::FieldVisitor& v) {
      v.Field("distance", distance);
      v.Field("type", type);
    }
  };

  std::vector<Setting> settings;  // in order of increasing distance
  int settingIndex = 0;           // the next stop
  engine::Ref<PlayerController> playerController;  // run time, taken at first run

  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
