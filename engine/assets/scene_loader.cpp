#include "engine/assets/scene_loader.h"

#include "engine/assets/json_field_reader.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

std::vector<std::string> SceneLoader::ParseSceneList(std::string_view text, const std::string& fileName,
                                                     LoadErrors& errors) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    errors.Add(fileName, "", fmt::format("bad JSON: {}", e.what()));
    return {};
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array() || doc.size() != 1) {
    errors.Add(fileName, "", "expected a scene list {\"scenes\": [\"Assets/Scenes/Name\", ...]}");
    return {};
  }
  std::vector<std::string> out;
  const auto& list = doc["scenes"];
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string() || list[i].get<std::string>().empty()) {
      errors.Add(fileName, fmt::format("scenes[{}]", i),
                 fmt::format("expected a scene's resource path, got {}", DescribeJson(list[i])));
      return {};
    }
    out.push_back(list[i].get<std::string>());
  }
  return out;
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
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) {
    errors.Add(Resources::FileFor(kSceneList, ".json").string(), "",
               fmt::format("no scene has build index {} (the list has {})", buildIndex, list.size()));
    return false;
  }
  return LoadScene(world, list[static_cast<size_t>(buildIndex)], buildIndex, errors);
}

bool SceneLoader::LoadScene(World& world, std::string_view resourcePath, int buildIndex, LoadErrors& errors) {
  auto scene = Resources::Load<Template>(resourcePath, errors);
  if (!scene) return false;
  if (!scene->isScene()) {
    errors.Add(scene->fileName(), "", "expected a scene (objects and settings), got a template (root)");
    return false;
  }
  SceneSettings settings = scene->settings();
  settings.buildIndex = buildIndex;
  const std::string path(resourcePath);
  settings.name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  world.settings() = settings;
  scene->InstantiateAll(world);
  return true;
}

}  // namespace engine
