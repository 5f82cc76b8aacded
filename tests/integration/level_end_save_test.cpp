// A level's end is saved whole: the key and gift-box progress it pays, the
// coins and the level counter reach the save file together when the reward is
// taken, so a game killed on the victory screen replays the level instead of
// paying its prizes twice or dropping its coins.
#include "engine/ui/button.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/shop/weapon_select_manager.h"
#include "services/sqlite_store.h"
#include "shipped_scene_test.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace integration_test {
namespace {

class LevelEndSave : public ShippedSceneTest {
 protected:
  LevelEndSave() : ShippedSceneTest("pellomar-level-end") {}

  // The keys as a restarted game would read them from the file.
  std::map<std::string, int> OnDisk() {
    services::SqliteStore reader(folder_ / "save.db");
    std::map<std::string, int> out;
    for (const char* key : {"LevelSave", "CoinSave", "KeyAmount", "NextUnlockAmount"})
      out[key] = reader.GetInt(key).value_or(0);
    return out;
  }
};

TEST_F(LevelEndSave, NothingOfTheLevelsEndIsSavedUntilTheRewardIsTakenThenAllOfIt) {
  game::SaveLoad::SetInt("TutorialLevelSave", 2);  // past the tutorials
  game::SaveLoad::SetInt("CoinSave", 100);
  game::SaveLoad::SetInt("KeyAmount", 1);
  Load();
  game::GameplayManager* manager = game::GameplayManager::Main();
  game::WeaponSelectManager* shop = game::WeaponSelectManager::Main();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(shop, nullptr);
  const std::map<std::string, int> before = OnDisk();
  game::GameplayManager::collectedCoin = 10;
  game::WeaponSelectManager::addKey = true;  // a key was picked up in the level
  manager->Finish();
  ASSERT_TRUE(driver_.StepUntil([&] { return manager->victoryPanel->activeInHierarchy(); }, 5.0f));
  EXPECT_EQ(game::SaveLoad::GetInt("KeyAmount"), 2) << "the game itself sees the key at once";
  EXPECT_EQ(OnDisk(), before) << "killed here, the game restarts as before the level's end";

  engine::GameObject* prizes = At("ShopCanvas/VictoryPanel/PrizeButtons");
  engine::GameObject* boxPrizes = At("ShopCanvas/VictoryPanel/PrizeButtonsBox");
  ASSERT_TRUE(driver_.StepUntil([&] { return prizes->activeSelf() || boxPrizes->activeSelf(); }, 2.0f));
  engine::GameObject* shown = prizes->activeSelf() ? prizes : boxPrizes;
  shown->transform().Find("ClaimPlain")->gameObject().GetComponent<engine::Button>()->Click();
  ASSERT_TRUE(driver_.StepUntil([&] { return game::GameplayManager::collectedCoin == 0; }, 5.0f));
  const std::map<std::string, int> after = OnDisk();
  EXPECT_EQ(after.at("LevelSave"), before.at("LevelSave") + 1);
  EXPECT_EQ(after.at("KeyAmount"), 2);
  EXPECT_EQ(after.at("NextUnlockAmount"), before.at("NextUnlockAmount") + 1);
  EXPECT_EQ(after.at("CoinSave"), game::SaveLoad::GetInt("CoinSave"));
  EXPECT_GT(after.at("CoinSave"), 100);
  EXPECT_FALSE(game::SaveLoad::levelEndHeld());
}

TEST_F(LevelEndSave, ALevelLeftAfterItsEndSavesWhatItPaid) {
  Load();
  game::GameplayManager* manager = game::GameplayManager::Main();
  game::WeaponSelectManager::addKey = true;
  manager->Finish();
  EXPECT_TRUE(game::SaveLoad::levelEndHeld());
  manager->Defeat(false);  // the tester jumps elsewhere from the victory screen
  EXPECT_FALSE(game::SaveLoad::levelEndHeld());
  EXPECT_EQ(OnDisk().at("KeyAmount"), 1);
}

}  // namespace
}  // namespace integration_test
