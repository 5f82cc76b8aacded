/*
 * Gives a test a running world with the shop wired up, and ways to read back what the shop did.
 * The ShopScene constructor opens the services and clears static state, so a save can be seeded
 * before Build creates the objects. Start adds the first frame, in which the manager initialises
 * the shop, and StepFor then moves time on for delays and animations. The object pointers that
 * Build fills belong to the driver's world and die with it. Results are read from the objects'
 * active flags, the save and the event log.
 */
#pragma once
// A small victory-screen scene built in code for the shop, reward and level
// key tests: the gameplay manager (no level placed), the shop with its skins,
// gift box, prize groups, key icons and chest, the reward controller and the
// reward icon effects, on services opened over temporary files.
#include "engine/app/headless_driver.h"
#include "engine/assets/assets_module.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/gameplay_components.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/monetisation/iap_controller.h"
#include "game/monetisation/monetisation_components.h"
#include "game/monetisation/reward_controller.h"
#include "game/player/player_controller.h"
#include "game/shop/key_gift_button.h"
#include "game/shop/shop_components.h"
#include "game/shop/ui_particle_manager.h"
#include "game/shop/weapon_select_button.h"
#include "game/shop/weapon_select_manager.h"
#include "game/shop/weapon_select_visualizer.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/world/coin_key_components.h"
#include "services/scoped_services.h"
#include "services/service_pump_system.h"
#include "tests/support/normal_level_save.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shop_test {

using game::GameplayManager;
using game::WeaponSelectManager;

struct ShopOptions {
  int skins = 5;
  // Steps the gift box needs to fill: at 4, one victory shows 25%.
  int unlockInterval = 4;
  // Runs on the shop before it wakes, for authored values.
  std::function<void(WeaponSelectManager&)> author;
  // The coin icon effect's timings.
  float iconGrow = 0.1f, iconMove = 0.3f, iconShrink = 0.1f;
};

inline ShopOptions WithInterval(int interval) {
  ShopOptions o;
  o.unlockInterval = interval;
  return o;
}

// Parses a one-object template: a UI icon with the given name.
inline std::shared_ptr<engine::Template> IconTemplate(const std::string& name) {
  // The JSON is built in memory and goes through the template parser, so no asset file has to
  // exist on disk for the icon.
  nlohmann::json root = {{"format", 1}, {"root", {{"name", name}, {"scale", {1.0, 1.0, 1.0}}}}};
  engine::LoadErrors errors;
  auto t = engine::Template::Parse(root.dump(), name + ".json", "Assets/Test/" + name, errors);
  EXPECT_TRUE(errors.empty());
  return t;
}

class ShopScene {
 public:
  // tuningJson overrides single tuning values by name, and the default {} overrides none. It goes
  // straight to services_, so it is in force before any object exists.
  explicit ShopScene(std::string tuningJson = "{}") : services_(tuningJson) {
    // Registration is shared by the whole process, so the static does it for the first scene and
    // skips it for later ones.
    static const bool registered = [] {
      engine::RegisterAssetLoaders();
      game::RegisterGameplayComponents();
      game::RegisterShopComponents();
      game::RegisterMonetisationComponents();
      game::RegisterCoinAndKeyComponents();
      return true;
    }();
    (void)registered;
    // The state reset from here on is static and outlives a scene. Without the resets, a key
    // pending or advertisements switched off in one test would carry over into the next.
    GameplayManager::ResetSharedState();
    game::BruskPanelController::ResetSwitches();
    game::PlayerController::isDead = false;
    WeaponSelectManager::addKey = false;
    game::IAPController::ResetStore();
    driver_.world().MakeCurrent();
    driver_.world().GetSystem<services::ServicePumpSystem>();
  }
  // Empties the world while the services and the other members still exist, so objects that use
  // them while being destroyed still find them.
  ~ShopScene() { driver_.ResetWorld(); }

  // Skins unlocked in the save before the shop starts.
  static void SeedUnlocked(std::initializer_list<int> skins) {
    // Writes to the save that is open now, so a ShopScene must already exist and Start must still
    // be to come, because the shop reads its unlocks when it starts.
    for (int i : skins) game::SaveLoad::SetUnlocked("WeaponUnlocks", i);
  }

  void Build(const ShopOptions& options = {}) {
    engine::World& w = driver_.world();
    // Everything made below wakes only when this goes out of scope at the end of Build, so no
    // component sees a half-filled shop. Fields set later than that would miss the wake.
    engine::World::Construction construction(w);
    // A null parent makes a root object. Panels that the shop is expected to switch on are made
    // inactive, so a test can tell that the shop did it.
    auto make = [&](const std::string& name, engine::Transform* parent = nullptr, bool active = true) {
      engine::GameObject* go = w.CreateObject(name, parent);
      go->SetActive(active);
      return go;
    };
    canvas = make("Canvas");
    engine::Transform* ui = &canvas->transform();

    // --- gameplay manager, no level placed ---
    engine::GameObject* managerObject = make("Gameplay");
    GameplayManager& m = *managerObject->AddComponent<GameplayManager>();
    manager = &m;
    m.dontSpawnAtStart = true;
    m.canvas = canvas;
    m.startButton = make("StartButton", ui);
    m.victoryPanel = make("VictoryPanel", ui, false);
    m.defeatPanel = make("DefeatPanel", ui, false);
    m.coinText = make("Coins", ui)->AddComponent<game::UiText>();
    rewards = make("Rewards")->AddComponent<game::RewardController>();

    // --- the shop ---
    engine::GameObject* shopObject = make("Shop");
    WeaponSelectManager& s = *shopObject->AddComponent<WeaponSelectManager>();
    shop = &s;
    engine::GameObject* weapon = make("PlayerWeapon");
    weaponRenderer = weapon->AddComponent<engine::MeshRenderer>();
    s.weaponTarget = weapon;
    engine::GameObject* preview = make("Preview");
    visualizer = preview->AddComponent<game::WeaponSelectVisualizer>();
    visualizer->meshFilter = visualizer->meshRenderer = preview->AddComponent<engine::MeshRenderer>();
    engine::Camera* previewCamera = make("PreviewCamera", &preview->transform())->AddComponent<engine::Camera>();
    previewCamera->SetEnabled(false);
    visualizer->cam = previewCamera;
    s.weaponSelectVisualizer = visualizer;
    s.greenMaterial = {"Assets/Test/Green", engine::Material::Create("Green", {0, 1, 0, 1})};
    engine::Transform* entries = &make("ShopEntries", ui)->transform();
    for (int i = 0; i < options.skins; ++i) {
      game::Weapon skin;
      // An asset reference is filled with a path and a ready object, so nothing is read from disk.
      skin.mesh = {fmt::format("Assets/Test/Mesh{}", i), std::make_shared<engine::Mesh>()};
      for (int k = 0; k < 2; ++k)
        skin.materials.push_back({fmt::format("Assets/Test/Skin{}_{}", i, k),
                                  engine::Material::Create(fmt::format("Skin{}_{}", i, k), engine::Vec4(1.0f))});
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = fmt::format("Picture{}", i);
      skin.sprite = {fmt::format("Assets/Test/Picture{}", i), sprite};
      // The loop index, the entry's order under ShopEntries and the place in weapons agree, so
      // shop->weapons[1] is Skin1.
      engine::GameObject* entry = make(fmt::format("Skin{}", i), entries);
      auto* button = entry->AddComponent<game::WeaponSelectButton>();
      skin.weaponSelectButton = button;
      skin.button = make("Select", &entry->transform())->AddComponent<engine::Button>();
      skin.image = make("Icon", &entry->transform())->AddComponent<engine::Image>();
      skin.outline = make("Outline", &entry->transform())->AddComponent<engine::Image>();
      skin.bg = make("Bg", &entry->transform())->AddComponent<engine::Image>();
      engine::GameObject* buy = make("Buy", &entry->transform());
      skin.buttonPurchase = buy;
      button->purchaseButtonImage = buy->AddComponent<engine::Image>();
      s.weapons.push_back(std::move(skin));
    }
    s.unlockInterval = options.unlockInterval;

    // --- gift box and prize groups ---
    s.untouchablePanel = make("Untouchable", ui, false);
    engine::GameObject* boxGroup = make("BoxGroup", ui, false);
    s.boxGroup = boxGroup;
    s.box = make("Box", &boxGroup->transform());
    s.boxPercentText = make("BoxPercent", &boxGroup->transform())->AddComponent<engine::Text>();
    s.boxImage = make("BoxFill", &boxGroup->transform())->AddComponent<engine::Image>();
    s.boxEffect = make("BoxGlow", &boxGroup->transform(), false);
    engine::GameObject* boxPanel = make("BoxPanel", ui, false);
    s.boxPanel = boxPanel;
    s.rewardImage = make("RewardImage", &boxPanel->transform(), false)->AddComponent<engine::Image>();
    s.boxPanelAdButtons = make("BoxAdButtons", &boxPanel->transform(), false);
    s.boxPanelFreeButtons = make("BoxFreeButtons", &boxPanel->transform(), false);
    s.boxPanelCloseButton = make("BoxClose", &boxPanel->transform(), false);
    s.prizeButtons = make("PrizeButtons", ui, false);
    engine::GameObject* fill = make("PrizeButtonsBox", ui, false);
    s.prizeButtonsBox = fill;
    s.boxFillText = make("FillLabel", &fill->transform())->AddComponent<engine::Text>();
    s.prizeButtonsBoxOnlyCoin = make("PrizeButtonsCoinOnly", ui, false);
    engine::GameObject* counter = make("CoinCounter", ui);
    // The counter and the two pivots stand apart, so reward icons have a distance to travel from a
    // pivot to the counter.
    counter->transform().SetPosition({480, 900, 0});
    s.coinProgrees = &counter->transform();
    engine::GameObject* accept = make("AcceptPivot", ui);
    accept->transform().SetPosition({270, 300, 0});
    s.acceptSpawnPivot = &accept->transform();
    engine::GameObject* decline = make("DeclinePivot", ui);
    decline->transform().SetPosition({270, 200, 0});
    s.declineSpawnPivot = &decline->transform();

    // --- keys and the chest ---
    engine::GameObject* keys = make("KeyIcons", ui);
    s.keyProgressPanel = &keys->transform();
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* slot = make(fmt::format("Slot{}", i), &keys->transform());
      // Places the slots at x = 400, 440 and 480, so each gives a flying key a different target.
      slot->transform().SetPosition({400.0f + 40.0f * static_cast<float>(i), 850, 0});
      filledKeys.push_back(make(fmt::format("Filled{}", i), &slot->transform(), false));
    }
    engine::GameObject* chest = make("ChestPanel", ui, false);
    s.keyGiftPanel = chest;
    s.keyGiftAdButton = make("MoreKeys", &chest->transform(), false);
    s.KeyGiftCloseButton = make("ChestClose", &chest->transform(), false);
    s.keyGiftContinueButton = make("ChestContinue", &chest->transform(), false);
    // Starts active, so a test that finds it hidden knows the shop hid it.
    s.bestPrizeIndicators = make("BestPrize", &chest->transform());
    s.bestPrizeImage = make("BestPrizeImage", &chest->transform())->AddComponent<engine::Image>();
    engine::Transform* gifts = &make("Gifts", &chest->transform())->transform();
    for (int i = 0; i < 9; ++i) {
      engine::GameObject* g = make(fmt::format("Gift{}", i), gifts);
      auto* b = g->AddComponent<game::KeyGiftButton>();
      b->giftObject = make("Closed", &g->transform());
      engine::GameObject* coins = make("Coins", &g->transform(), false);
      b->coinObject = coins;
      b->coinText = make("Amount", &coins->transform())->AddComponent<engine::Text>();
      engine::GameObject* skin = make("Skin", &g->transform(), false);
      b->weaponObject = skin;
      b->weaponImage = skin->AddComponent<engine::Image>();
      giftButtons.push_back(b);
    }
    keyIcon = IconTemplate("FlyingKey");
    s.keyParticle = {"Assets/Test/FlyingKey", keyIcon};
    // The key flight test steps to 0.25 and then 0.6 seconds, either side of this.
    s.keyAnimationTime = 0.5f;

    // --- reward icons ---
    particles = make("RewardIcons")->AddComponent<game::UIParticleManager>();
    // A layer of their own lets IconCount count reward icons without the canvas's other children.
    iconLayer = &make("IconLayer", ui)->transform();
    particles->spawnTarget = iconLayer;
    game::UIParticleManager::Setting coin;
    coinIcon = IconTemplate("CoinIcon");
    coin.prefab = {"Assets/Test/CoinIcon", coinIcon};
    // With the default timings an icon lasts at most 0.1 + 0.1 + 0.3 + 0.1 = 0.6 seconds, well
    // inside the two seconds before the win goes on.
    coin.startDelayRange = {0.0f, 0.1f};
    coin.growTime = options.iconGrow;
    coin.moveTime = options.iconMove;
    coin.shrinkTime = options.iconShrink;
    particles->settings.push_back(coin);

    // Runs last so that it can replace any value set above, but still before the components wake.
    if (options.author) options.author(s);
  }

  // Builds and runs the first frame (the manager's first run initialises the shop).
  void Start(const ShopOptions& options = {}) {
    Build(options);
    Step();
  }

  void Step(float seconds = engine::HeadlessDriver::kDefaultFrame) { driver_.Step(seconds); }
  void StepFor(float seconds) { driver_.StepSeconds(seconds); }

  // Looks at the object's own flag and not its parents': a chest button can count as shown while
  // the chest is closed. An empty reference counts as hidden.
  bool Shown(const engine::Ref<engine::GameObject>& o) const { return o && o->activeSelf(); }
  template <class C>
  bool Shown(const engine::Ref<C>& c) const {
    return c && c->gameObject().activeSelf();
  }
  // Filled-key icons shown, as "110" for two of three.
  std::string KeyIcons() const {
    std::string out;
    for (engine::GameObject* k : filledKeys) out += k->activeSelf() ? '1' : '0';
    return out;
  }
  size_t IconCount() const { return iconLayer->childCount(); }
  int Coins() const { return game::SaveLoad::GetInt("CoinSave"); }

  // Custom analytics events (name, level) in order.
  std::vector<std::pair<std::string, int>> CustomEvents() const {
    std::vector<std::pair<std::string, int>> out;
    for (const std::string& line : services::Services::GetEventLog().Lines()) {
      nlohmann::json j = nlohmann::json::parse(line);
      // The log can hold lines from other services and other kinds of event, so both fields are
      // checked. A missing level becomes -99, which no real level matches.
      if (j.value("service", "") == "analytics" && j.value("event", "") == "custom")
        out.emplace_back(j.value("name", ""), j.value("level", -99));
    }
    return out;
  }
  // Parses the log afresh on each call, so it sees what was sent up to that moment.
  bool HasEvent(const std::string& name) const {
    for (const auto& e : CustomEvents())
      if (e.first == name) return true;
    return false;
  }

  services::ScopedServices& services() { return services_; }
  engine::HeadlessDriver& driver() { return driver_; }
  engine::World& world() { return driver_.world(); }

  GameplayManager* manager = nullptr;
  WeaponSelectManager* shop = nullptr;
  game::RewardController* rewards = nullptr;
  game::UIParticleManager* particles = nullptr;
  game::WeaponSelectVisualizer* visualizer = nullptr;
  engine::MeshRenderer* weaponRenderer = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::Transform* iconLayer = nullptr;
  std::vector<engine::GameObject*> filledKeys;
  std::vector<game::KeyGiftButton*> giftButtons;
  std::shared_ptr<engine::Template> coinIcon, keyIcon;

 private:
  // Declared before driver_ so that it is constructed first and destroyed last; the world can use
  // the services throughout its life.
  services::ScopedServices services_;
  engine::HeadlessDriver driver_;
};

}  // namespace shop_test
