/*
 * Turns a build index or a resource path into a scene inside a world. The scene list file maps
 * each index to a resource path, Resources supplies the parsed scene as a shared Template, and
 * that template's prototypes and settings are copied into the world. Loading and replacing share
 * two helpers, one that fetches and checks the scene and one that changes the world, so problems
 * are reported before the world is touched. A replacement while the game runs is queued on the
 * world rather than done inside the call.
 */
#include "engine/assets/scene_loader.h"

#include "engine/assets/asset_file_reader.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// The scene list as its file writes it: {"scenes": ["Assets/Scenes/Main", ...]}.
struct SceneListFile {
  std::vector<std::string> scenes;
  void VisitFields(FieldVisitor& v) { v.Field("scenes", scenes); }
};

}  // namespace

std::vector<std::string> SceneLoader::ParseSceneList(std::string_view text, const std::string& fileName,
                                                     LoadErrors& errors) {
  AssetFileReader reader(fileName, "SceneList", errors);
  if (!reader.Parse(text)) return {};
  SceneListFile form;
  reader.ReadFields([&](FieldVisitor& v) { form.VisitFields(v); });
  if (!reader.ok()) return {};
  if (form.scenes.empty()) reader.Fail("scenes", "expected at least one scene's resource path, got none");
  // The loop does not stop at the first blank path, so one run names each of them by position,
  // such as scenes[2]. The result is then the whole list or nothing, which keeps build indexes
  // equal to positions in the file.
  for (size_t i = 0; i < form.scenes.size(); ++i)
    if (form.scenes[i].empty()) reader.Fail(fmt::format("scenes[{}]", i), "expected a scene's resource path, got \"\"");
  return reader.ok() ? form.scenes : std::vector<std::string>{};
}

std::vector<std::string> SceneLoader::SceneList(LoadErrors& errors) {
  const auto file = Resources::FileFor(kSceneList, ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.Add(file.string(), "", "missing scene list");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSceneList(text.str(), file.string(), errors);
}

bool SceneLoader::LoadScene(World& world, int buildIndex, LoadErrors& errors) {
  const auto list = SceneList(errors);
  if (list.empty()) return false;
  // The sign is tested before the cast, because -1 as a size_t would be a huge number. With three
  // scenes, 0 to 2 pass.
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) {
    errors.Add(Resources::FileFor(kSceneList, ".json").string(), "",
               fmt::format("no scene has build index {} (the list has {})", buildIndex, list.size()));
    return false;
  }
  return LoadScene(world, list[static_cast<size_t>(buildIndex)], buildIndex, errors);
}

namespace {

std::shared_ptr<Template> SceneTemplate(std::string_view resourcePath, LoadErrors& errors) {
  auto scene = Resources::Load<Template>(resourcePath, errors);
  if (!scene) return nullptr;
  if (!scene->isScene()) {
    errors.Add(scene->fileName(), "", "expected a scene (objects and settings), got a template (root)");
    return nullptr;
  }
  return scene;
}

void PlaceScene(World& world, const Template& scene, std::string_view resourcePath, int buildIndex) {
  // Changed on a copy, since the template is const and may be shared with later loads.
  SceneSettings settings = scene.settings();
  settings.buildIndex = buildIndex;
  const std::string path(resourcePath);
  // "Assets/Scenes/Main" becomes "Main"; a path without a slash is used whole.
  settings.name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  world.settings() = settings;
  scene.InstantiateAll(world);
}

}  // namespace

bool SceneLoader::LoadScene(World& world, std::string_view resourcePath, int buildIndex, LoadErrors& errors) {
  auto scene = SceneTemplate(resourcePath, errors);
  if (!scene) return false;
  PlaceScene(world, *scene, resourcePath, buildIndex);
  world.HoldSceneAsset(scene);
  return true;
}

bool SceneLoader::ReplaceScene(World& world, int buildIndex, LoadErrors& errors) {
  const auto list = SceneList(errors);
  if (list.empty()) return false;
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) {
    errors.Add(Resources::FileFor(kSceneList, ".json").string(), "",
               fmt::format("no scene has build index {} (the list has {})", buildIndex, list.size()));
    return false;
  }
  const std::string& path = list[static_cast<size_t>(buildIndex)];
  // Read before anything goes, so a scene that does not load leaves the old one running.
  auto scene = SceneTemplate(path, errors);
  // The last point at which this can fail. After it the old objects go, the new ones are placed,
  // and the listeners are told at the end, when the new scene is already there to be looked at.
  if (!scene) return false;
  world.MakeCurrent();
  world.UnloadSceneObjects();
  PlaceScene(world, *scene, path, buildIndex);
  world.HoldSceneAsset(scene);  // and another scene's file is let go
  world.NotifySceneLoaded(buildIndex);
  return true;
}

void SceneLoader::LoadSceneWhileRunning(World& world, int buildIndex) {
  // The index is captured by value because the request runs after this call has returned. No
  // caller is left to receive the errors by then, so they are collected inside and logged.
  world.RequestSceneLoad([buildIndex](World& w) {
    LoadErrors errors;
    if (!ReplaceScene(w, buildIndex, errors)) {
      log::Error("scene {} was not loaded; the current scene stays:", buildIndex);
      errors.Log();
    }
  });
}

}  // namespace engine
