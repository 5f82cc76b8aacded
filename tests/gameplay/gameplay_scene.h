#pragma once
// A small gameplay scene built in code for the flow tests: the manager with its
// panels and texts, a player, a camera, the shop, the rewards and the zone
// display, on services opened over temporary files. Level templates are
// written as tiny content files into the same temporary folder, one per
// catalogue entry, each root named after its place ("Zone2Level4",
// "Tutorial1", "Other0") and holding a finish marker.
#include "engine/app/headless_driver.h"
#include "engine/assets/assets_module.h"
#include "engine/assets/resources.h"
#include "game/gameplay/charge_controller.h"
#include "game/gameplay/gameplay_components.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/information_controller.h"
#include "game/gameplay/save_load.h"
#include "game/gameplay/tutorial_power_up_controller.h"
#include "game/monetisation/reward_controller.h"
#include "game/player/camera_controller.h"
#include "game/player/player_controller.h"
#include "game/shop/weapon_select_manager.h"
#include "game/tester/brusk_panel_controller.h"
#include "services/scoped_services.h"
#include "services/sdl_haptics.h"
#include "services/service_pump_system.h"
#include "tests/support/normal_level_save.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gameplay_test {

using game::GameplayManager;

struct SceneOptions {
  int zoneCount = 7;
  int levelsPerZone = 5;
  int tutorialCount = 2;
  int otherCount = 2;
  // Catalogue entries whose file is not written (their load fails).
  std::vector<std::string> missing;
  bool dontSpawnAtStart = false;
  float deathTimer = 1.0f;
  float finishZ = 100.0f;
  // Runs on the manager before it wakes, for authored values.
  std::function<void(GameplayManager&)> author;
};

inline std::string ZoneLevelName(int zone, int index) { return fmt::format("Zone{}Level{}", zone, index); }
inline std::string TutorialName(int index) { return fmt::format("Tutorial{}", index); }
inline std::string OtherName(int index) { return fmt::format("Other{}", index); }

using test_support::SeedNormalLevel;

class GameplayScene {
 public:
  // Services open at once, so a test can seed the save before Build().
  explicit GameplayScene(std::string tuningJson = "{}") : services_(tuningJson) {
    static const bool registered = [] {
      engine::RegisterAssetLoaders();
      game::RegisterGameplayComponents();
      return true;
    }();
    (void)registered;
    GameplayManager::ResetSharedState();
    game::BruskPanelController::ResetSwitches();
    game::PlayerController::isDead = false;
    game::WeaponSelectManager::addKey = false;
    assets_ = services_.folder() / "assets";
    engine::Resources::SetRoot(assets_);
    driver_.world().MakeCurrent();
    driver_.world().GetSystem<services::ServicePumpSystem>();
    // What the rewards controller does when the real scene starts.
    services::TestAdService* ads = services::Services::LocalAds();
    ads->Initialize(services::AdFormat::Rewarded, {std::string(32, 'b')});
    ads->Initialize(services::AdFormat::Banner, {std::string(32, 'c')});
    ads->Initialize(services::AdFormat::Interstitial, {std::string(32, 'a')});
  }
  ~GameplayScene() { driver_.ResetWorld(); }

  void Build(const SceneOptions& options = {}) {
    WriteLevels(options);
    engine::World& w = driver_.world();
    engine::World::Construction construction(w);
    auto make = [&](const char* name, engine::Transform* parent = nullptr, bool active = true) {
      engine::GameObject* go = w.CreateObject(name, parent);
      go->SetActive(active);
      return go;
    };
    engine::GameObject* canvas = make("Canvas");
    auto panel = [&](const char* name, bool active) { return make(name, &canvas->transform(), active); };
    auto text = [&](const char* name) { return panel(name, true)->AddComponent<game::UiText>(); };

    engine::GameObject* playerObject = make("Player");
    player = playerObject->AddComponent<game::PlayerController>();
    camera = make("Camera")->AddComponent<game::CameraController>();
    shop = make("Shop")->AddComponent<game::WeaponSelectManager>();
    rewards = make("Rewards")->AddComponent<game::RewardController>();
    info = make("Information")->AddComponent<game::InformationController>();

    engine::GameObject* managerObject = make("Gameplay");
    pivot = &make("MapPivot")->transform();
    GameplayManager& m = *managerObject->AddComponent<GameplayManager>();
    manager = &m;
    m.mapPivot = pivot;
    m.canvas = canvas;
    m.startButton = panel("StartButton", true);
    m.victoryPanel = panel("VictoryPanel", false);
    m.defeatPanel = panel("DefeatPanel", false);
    m.tapFastPanel = panel("TapFastPanel", false);
    m.powerUpPanel = panel("PowerUpPanel", false);
    m.powerUpCloseButton = panel("PowerUpClose", false);
    m.powerUpCloseButtonSmall = panel("PowerUpCloseSmall", false);
    m.bannerObject = panel("BannerFrame", true);
    m.noAdsButton = panel("NoAdsButton", true);
    m.LevelProgressPanel = panel("LevelProgress", true);
    m.tutorialPowerUpController = panel("PowerUpTutorial", true)->AddComponent<game::TutorialPowerUpController>();
    m.currentLevelText = text("CurrentLevel");
    m.nextLevelText = text("NextLevel");
    m.coinText = text("Coins");
    m.progressFill = panel("ProgressFill", true)->AddComponent<game::UiImage>();
    m.dontSpawnAtStart = options.dontSpawnAtStart;
    m.deathTimer = options.deathTimer;
    for (int z = 0; z < options.zoneCount; ++z) {
      GameplayManager::Zone zone;
      zone.name = fmt::format("Zone {}", z + 1);
      for (int j = 0; j < options.levelsPerZone; ++j) zone.levels.push_back({{}, ZoneLevelName(z, j)});
      m.zones.push_back(std::move(zone));
    }
    for (int i = 0; i < options.tutorialCount; ++i) m.tutorialLevels.push_back({{}, TutorialName(i)});
    for (int i = 0; i < options.otherCount; ++i) m.levelsCPI.push_back({{}, OtherName(i)});
    if (options.author) options.author(m);
  }

  // Builds and runs the first frame, so the first run has placed the level.
  void Start(const SceneOptions& options = {}) {
    Build(options);
    Step();
  }

  void Step(float seconds = engine::HeadlessDriver::kDefaultFrame) { driver_.Step(seconds); }
  // Unscaled time passes in large frames (the clocks cap each frame at 1/3 s).
  void Wait(float seconds) { driver_.StepSeconds(seconds, 0.25f); }

  std::string CurrentLevelName() const {
    engine::GameObject* current = manager->CurrentLevel();
    return current ? current->name() : std::string();
  }
  std::string Text(const engine::Ref<game::UiText>& label) const { return game::GetUiText(label.get()); }
  bool Shown(const engine::Ref<engine::GameObject>& object) const { return object && object->activeSelf(); }

  // Lets the advertisements finish loading.
  void ReadyAds() { Wait(services::Services::LocalAds()->timings().loadSeconds + 0.25f); }

  // Events of one service from the run's event log, in order.
  std::vector<nlohmann::json> Events(std::string_view service) const {
    std::vector<nlohmann::json> out;
    for (const std::string& line : services::Services::GetEventLog().Lines()) {
      nlohmann::json j = nlohmann::json::parse(line);
      if (j.value("service", "") == service) out.push_back(std::move(j));
    }
    return out;
  }

  // Writes the catalogue's level files without building the scene.
  void WriteLevelFiles(const SceneOptions& options) { WriteLevels(options); }
  const std::filesystem::path& assetFolder() const { return assets_; }

  services::ScopedServices& services() { return services_; }
  engine::HeadlessDriver& driver() { return driver_; }
  engine::World& world() { return driver_.world(); }

  GameplayManager* manager = nullptr;
  game::PlayerController* player = nullptr;
  game::CameraController* camera = nullptr;
  game::WeaponSelectManager* shop = nullptr;
  game::RewardController* rewards = nullptr;
  game::InformationController* info = nullptr;
  engine::Transform* pivot = nullptr;

 private:
  void WriteLevel(const std::string& folder, const std::string& name, const SceneOptions& options) {
    for (const std::string& m : options.missing)
      if (m == name) return;
    std::filesystem::create_directories(assets_ / folder);
    nlohmann::json root = {
        {"format", 1},
        {"root",
         {{"name", name},
          {"children",
           {{{"name", "Finish"},
             {"position", {0.0, 0.0, options.finishZ}},
             {"components", {{{"type", "ChargeController"}}}}}}}}}};
    std::ofstream(assets_ / folder / (name + ".json")) << root.dump(1);
  }
  void WriteLevels(const SceneOptions& options) {
    for (int z = 0; z < options.zoneCount; ++z)
      for (int j = 0; j < options.levelsPerZone; ++j) WriteLevel("Levels", ZoneLevelName(z, j), options);
    for (int i = 0; i < options.tutorialCount; ++i) WriteLevel("TutorialLevels", TutorialName(i), options);
    for (int i = 0; i < options.otherCount; ++i) WriteLevel("CPILevels", OtherName(i), options);
  }

  services::ScopedServices services_;
  engine::HeadlessDriver driver_;
  std::filesystem::path assets_;
};

}  // namespace gameplay_test
