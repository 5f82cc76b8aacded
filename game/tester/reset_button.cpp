/*
 * Loads the world's own scene again, found by its settings' build index.
 */
#include "game/tester/reset_button.h"

#include "engine/assets/scene_loader.h"
#include "engine/scene/world.h"

namespace game {

void ResetButton::ResetScene() { engine::SceneLoader::LoadSceneWhileRunning(world(), world().settings().buildIndex); }

}  // namespace game
