#pragma once
// A game session on the shipped content for in-process tests: the class
// statics as a new process has them and the services on a save of the test's
// own, then, at the end, the world and services gone and the save removed.
#include "engine/app/headless_driver.h"
#include "game/app/game_app.h"
#include "services/scoped_services.h"
#include "services/services.h"

#include <filesystem>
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

}  // namespace integration_test
