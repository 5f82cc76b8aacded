// The components hold their own saved and remote key names; every one of them
// must be in the table of keys, so a misspelt key shows here rather than as a
// value that is never found.
#include "engine/scene/world.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/music_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_keys.h"
#include "game/player/player_controller.h"
#include "game/shop/weapon_select_manager.h"
#include "game/world/key_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

// Puts the components that name saved or remote values on one inactive object and looks their key
// names up in the two key tables. The match is on the exact text, so a difference in case or a
// single letter fails. Saved and remote names are looked up in separate tables, so a key listed
// only in the other one fails too.
bool IsSavedKey(std::string_view name) {
  return std::any_of(game::keys::kSavedKeys.begin(), game::keys::kSavedKeys.end(),
                     [&](const auto& k) { return k.name == name; });
}

bool IsRemoteKey(std::string_view name) {
  return std::any_of(game::keys::kRemoteKeys.begin(), game::keys::kRemoteKeys.end(),
                     [&](const auto& k) { return k.name == name; });
}

// The names checked are listed by hand in the two loops below. A key member added to a component
// is not covered until it is added to the loop for its kind, and its name to the matching table.
TEST(SaveKeys, ComponentsNameOnlyKeysOfTheTables) {
  engine::World world;
  engine::GameObject* holder = world.CreateObject("Holder");
  holder->SetActive(false);  // the components are only read, never woken
  const auto* manager = holder->AddComponent<game::GameplayManager>();
  const auto* shop = holder->AddComponent<game::WeaponSelectManager>();
  const auto* player = holder->AddComponent<game::PlayerController>();
  const auto* key = holder->AddComponent<game::KeyController>();
  const auto* audio = holder->AddComponent<game::AudioManager>();
  const auto* music = holder->AddComponent<game::MusicController>();

  // The components were only just added, so these are the names they start with. EXPECT lets the
  // loop go on after a miss, and the printed name tells which key it was, so one run shows all the
  // misses.
  for (std::string_view name : {manager->hapticSaveName, manager->noAdName, manager->coinSaveName,
                                manager->tutorialLevelSaveName, manager->levelSaveName,
                                shop->selectedWeaponSaveName, shop->unlockedWeaponSaveName,
                                shop->nextUnlockSaveName, shop->nextUnlockAmountSaveName, shop->keySaveName,
                                audio->soundSaveName, music->musicSaveName})
    EXPECT_TRUE(IsSavedKey(name)) << name;

  // A braced list in a range-for needs a single element type, so each name is turned into a
  // string_view here, whether it comes from a component or from a constant of its class. The views
  // do not own their text; the components they may point into live in the world, which outlasts
  // the loop.
  for (std::string_view name :
       {std::string_view(manager->alternativeTutorialRemote), std::string_view(manager->tutorial0Remote),
        std::string_view(manager->tutorial1Remote), std::string_view(manager->powerUpAlternateRemote),
        std::string_view(manager->powerUpStartLevelRemote), std::string_view(manager->powerUpLevelIntervalRemote),
        std::string_view(manager->interstialStartLevelRemote), std::string_view(manager->interstialIntervalRemote),
        std::string_view(manager->enemyIncreaseAmountRemote), std::string_view(manager->storeReviewLevelRemote),
        std::string_view(manager->zonesRemote), std::string_view(game::GameplayManager::EnemyHealthBarRemote),
        std::string_view(player->deathCountdownRemote), std::string_view(key->startRemote),
        std::string_view(key->intervalRemote),
        std::string_view(game::WeaponSelectManager::kGiftIntervalRemote),
        std::string_view(game::WeaponSelectManager::kEndRewardedIsCoinRemote),
        std::string_view(game::WeaponSelectManager::kEndRewardedFillAmountRemote),
        std::string_view(game::WeaponSelectManager::kOpenBoxWithRewardedRemote),
        std::string_view(game::WeaponSelectManager::kFirstThreeKeysPercentRemote),
        std::string_view(game::WeaponSelectManager::kSecondThreeKeysPercentRemote),
        std::string_view(game::WeaponSelectManager::kThirdThreeKeysPercentRemote)})
    EXPECT_TRUE(IsRemoteKey(name)) << name;
}

}  // namespace
