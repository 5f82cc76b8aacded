#pragma once
// The shipped game on a fresh save in a headless world, the pilot playing it:
// what the game benchmarks measure.
#include "engine/app/headless_driver.h"
#include "engine/scene/world.h"
#include "game/app/game_app.h"
#include "game/app/level_watcher.h"
#include "game/app/pilot.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/player/player_controller.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/weapons/tip_controller.h"
#include "services/scoped_services.h"
#include "services/services.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

// A fresh save (optionally seeded with progress), the services on it and the main scene.
class GameSession {
 public:
  GameSession(int tutorialLevel, int level) : folder_(services::MakeTempFolder("pellomar-bench")) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound device to wait for
    game::GameOptions options;
    options.saveFile = (folder_ / "save.db").string();
    game::GameplayManager::ResetSharedState();
    game::BruskPanelController::ResetSwitches();
    game::PlayerController::isDead = false;
    game::TipController::thrownBodies.clear();
    game::GameApp::OpenServices(options, true);
    game::SaveLoad::SetInt("TutorialLevelSave", tutorialLevel);
    game::SaveLoad::SetInt("LevelSave", level);
    std::ostringstream err;
    loaded_ = game::GameApp::LoadMainScene(driver_.world(), err);
    error_ = err.str();
  }
  ~GameSession() {
    driver_.ResetWorld();
    services::Services::Close();
    std::filesystem::remove_all(folder_);
  }
  bool loaded() const { return loaded_; }
  const std::string& error() const { return error_; }
  // One frame: the pilot looks, the world steps; true when a level ended.
  bool Frame() {
    pilot_.Update(driver_.world(), kFrame);
    driver_.Step(kFrame);
    return watcher_.Update(driver_.world()).has_value();
  }
  engine::HeadlessDriver& driver() { return driver_; }
  engine::World& world() { return driver_.world(); }

 private:
  std::filesystem::path folder_;
  engine::HeadlessDriver driver_{1, 540, 960};
  game::Pilot pilot_{1};
  game::LevelWatcher watcher_;
  bool loaded_ = false;
  std::string error_;
};

}  // namespace bench
