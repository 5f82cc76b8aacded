#pragma once
// A game session on the shipped content for in-process tests: the class
// statics as a new process has them and the services on a save of the test's
// own, then, at the end, the world and services gone and the save removed.
#include "engine/app/headless_driver.h"
#include "engine/scene/world.h"
#include "game/app/game_app.h"
#include "services/scoped_services.h"
#include "services/services.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace integration_test {

inline std::filesystem::path OpenShippedSession(std::string_view folderPrefix) {
  std::filesystem::path folder = services::MakeTempFolder(folderPrefix);
  game::GameApp::ResetSharedState();
  game::GameOptions options;
  options.saveFile = (folder / "save.db").string();
  game::GameApp::OpenServices(options, true);
  return folder;
}

inline void CloseShippedSession(engine::HeadlessDriver& driver, const std::filesystem::path& folder) {
  driver.ResetWorld();
  services::Services::Close();
  std::filesystem::remove_all(folder);
}

// An object by its '/'-separated path from a root, shown or not (World::Find sees active ones only).
inline engine::GameObject* FindByPath(engine::World& world, const std::string& path) {
  const size_t slash = path.find('/');
  for (engine::Transform* root : world.roots()) {
    if (root->gameObject().name() != path.substr(0, slash)) continue;
    if (slash == std::string::npos) return &root->gameObject();
    if (engine::Transform* t = root->Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace integration_test
