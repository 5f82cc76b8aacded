#pragma once
// Scenes by build index. The scene list (Assets/Scenes/scenes.json) names the
// scenes in build order: {"scenes": ["Assets/Scenes/Main", ...]}. Loading a
// scene puts its objects into a world and applies its settings (sky, fog,
// build index).
#include "engine/assets/load_errors.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class SceneLoader {
 public:
  static constexpr const char* kSceneList = "Assets/Scenes/scenes";

  // Resource paths of the scenes in build order; empty with errors when the
  // list is missing or does not fit.
  static std::vector<std::string> SceneList(LoadErrors& errors);
  // Checks a scene list file's text (used by the validate command).
  static std::vector<std::string> ParseSceneList(std::string_view text, const std::string& fileName, LoadErrors& errors);

  // Loads into `world`, which should be empty; the world holds the scene's
  // file while the scene runs, so loading it again is quick. On failure the world is left
  // untouched, the problems are in `errors` and the result is false.
  static bool LoadScene(World& world, int buildIndex, LoadErrors& errors);
  static bool LoadScene(World& world, std::string_view resourcePath, int buildIndex, LoadErrors& errors);

  // While the game runs: at the end of the current frame, the scene of
  // `buildIndex` replaces the one in `world`. Objects kept across scene loads
  // (World::KeepOnSceneLoad) stay; every other object of the old scene is
  // destroyed, so references to it read empty; then the scene-loaded
  // listeners are told. A scene that does not load is logged and the old one
  // stays as it was.
  static void LoadSceneWhileRunning(World& world, int buildIndex);
  // The same at once (the frame loop calls it; tests may too).
  static bool ReplaceScene(World& world, int buildIndex, LoadErrors& errors);
};

}  // namespace engine
