#include "game/player/input_manager.h"

#include "engine/scene/world.h"
#include "game/player/player_motion.h"

namespace game {

void InputManager::Update() {
  const engine::Input& input = world().input();
  if (input.GetMouseButtonDown(0)) {
    // A fresh press only marks where the finger landed: no jump from the last touch.
    mousePosition = input.mousePosition();
    return;
  }
  if (!input.GetMouseButton(0)) {
    delta = engine::Vec2(0.0f);
    return;
  }
  delta = motion::Drag(input.mousePosition(), mousePosition, static_cast<float>(world().screen().width), sensitivity);
  mousePosition = input.mousePosition();
}

}  // namespace game
