#pragma once
// The screens of the shipped main scene, each as the game shows it: the panel
// objects it switches on (paths from a root object). Showing one switches every
// other screen's panels off first.
#include "shipped_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace integration_test {

// A screen: the panel objects the game switches on to show it (paths from a root object).
struct ScreenState {
  const char* name;
  std::vector<const char*> on;
};

#define SHOP_CANVAS "ShopCanvas/"  // a canvas is a root object once laid out
#define GEAR "Canvas/Settings/SettingsButton"  // the gear: hidden while a level is run
inline const char* const kAllPanels[] = {
    "Canvas/StartGroup", "Canvas/Settings/SettingsPanel", "Canvas/PowerUpPanel", "Canvas/DefeatPanel",
    "Canvas/PowerUpTutorial", "Canvas/ChargeIndicator", SHOP_CANVAS "ShopPanel",
    SHOP_CANVAS "VictoryPanel", SHOP_CANVAS "BoxPanel", SHOP_CANVAS "ChestPanel", GEAR, "Canvas/Pause/PauseButton",
    "Canvas/Pause/PausePanel", "TesterCanvas/TesterPanel"};

inline const ScreenState kScreens[] = {
    // The level progress shows in normal levels (a tutorial level hides it).
    {"start", {"Canvas/StartGroup", "Canvas/LevelProgress", GEAR}},
    {"hud", {"Canvas/LevelProgress", "Canvas/Pause/PauseButton"}},
    {"throw", {"Canvas/LevelProgress", "Canvas/ChargeIndicator", "Canvas/Pause/PauseButton"}},
    {"pause", {"Canvas/LevelProgress", "Canvas/Pause/PausePanel"}},
    {"pause, settings", {"Canvas/LevelProgress", "Canvas/Pause/PausePanel", "Canvas/Settings/SettingsPanel"}},
    {"power-up offer", {"Canvas/PowerUpPanel", "Canvas/PowerUpPanel/PowerUpCloseSmallButton", GEAR}},
    {"power-up offer with the big close", {"Canvas/PowerUpPanel", "Canvas/PowerUpPanel/PowerUpCloseButton", GEAR}},
    {"victory", {SHOP_CANVAS "VictoryPanel", SHOP_CANVAS "VictoryPanel/BoxGroup", SHOP_CANVAS "VictoryPanel/PrizeButtons", GEAR}},
    {"victory with the box offer",
     {SHOP_CANVAS "VictoryPanel", SHOP_CANVAS "VictoryPanel/BoxGroup", SHOP_CANVAS "VictoryPanel/PrizeButtonsBox", GEAR}},
    {"victory, coins only", {SHOP_CANVAS "VictoryPanel", SHOP_CANVAS "VictoryPanel/PrizeButtonsCoinOnly", GEAR}},
    {"gift box", {SHOP_CANVAS "VictoryPanel", SHOP_CANVAS "VictoryPanel/BoxGroup", SHOP_CANVAS "BoxPanel", SHOP_CANVAS "BoxPanel/RewardImage", SHOP_CANVAS "BoxPanel/AdButtons", GEAR}},
    {"gift box, free", {SHOP_CANVAS "VictoryPanel", SHOP_CANVAS "VictoryPanel/BoxGroup", SHOP_CANVAS "BoxPanel", SHOP_CANVAS "BoxPanel/RewardImage", SHOP_CANVAS "BoxPanel/FreeButtons", GEAR}},
    {"gift box, done", {SHOP_CANVAS "VictoryPanel", SHOP_CANVAS "VictoryPanel/BoxGroup", SHOP_CANVAS "BoxPanel", SHOP_CANVAS "BoxPanel/RewardImage", SHOP_CANVAS "BoxPanel/Continue", GEAR}},
    {"chest", {SHOP_CANVAS "ChestPanel", SHOP_CANVAS "ChestPanel/MoreKeys", SHOP_CANVAS "ChestPanel/NoThanks", GEAR}},
    {"chest, done", {SHOP_CANVAS "ChestPanel", SHOP_CANVAS "ChestPanel/Continue", GEAR}},
    {"shop", {"Canvas/StartGroup", SHOP_CANVAS "ShopPanel", GEAR}},
    {"settings", {"Canvas/StartGroup", "Canvas/Settings/SettingsPanel", GEAR}},
    {"defeat", {"Canvas/DefeatPanel", GEAR}},
    {"tester panel", {"Canvas/StartGroup", "TesterCanvas/TesterPanel", GEAR}},
};
#undef SHOP_CANVAS
#undef GEAR

inline void ShowScreen(engine::World& world, const ScreenState& s) {
  for (const char* p : kAllPanels)
    if (engine::GameObject* go = FindByPath(world, p)) go->SetActive(false);
  for (const ScreenState& other : kScreens)
    for (const char* p : other.on)
      if (engine::GameObject* go = FindByPath(world, p)) go->SetActive(false);
  for (const char* p : s.on) {
    engine::GameObject* go = FindByPath(world, p);
    ASSERT_NE(go, nullptr) << p << " is not in the main scene";
    go->SetActive(true);
  }
}

}  // namespace integration_test
