// The finish and the payoff as the shipped main scene authors them: the
// tap-fast gauge over the scene, the coin counter during the run, the victory
// screen's figures and the coin sound of the reward, the message and flash of
// a refused tap, and the settings switches (vibration and sound).
#include "engine/app/headless_driver.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game_app.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/refused_tap_toast.h"
#include "game/gameplay/save_load.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/shop/weapon_select_manager.h"
#include "game/weapons/weapon_collision.h"
#include "shipped_scene_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace integration_test {
namespace {

// Each test loads the main scene into a headless driver, reaches objects by their scene path and
// compares their texts, images and active flags with the saved values and play counts. A test that
// needs a certain purse writes it to SaveLoad before Load(), so the scene comes up with it. Taps,
// clicks and manager calls then start the action, and the driver steps frames until the result is
// due. Counts in PlayCounter stand in for sounds and events that have no picture.
class FinishScreens : public ShippedSceneTest {
 protected:
  FinishScreens() : ShippedSceneTest("pellomar-finish") {}
};

TEST_F(FinishScreens, TheChargeGaugeIsACanvasBarThatEachTapFills) {
  Load();
  game::PlayerController* player = game::PlayerController::Main();
  ASSERT_NE(player, nullptr);
  engine::GameObject* gauge = At("Canvas/ChargeIndicator");
  ASSERT_NE(gauge, nullptr);
  ASSERT_EQ(player->chargeIndicatorPanel.get(), gauge);
  EXPECT_NE(gauge->GetComponent<engine::RectTransform>(), nullptr) << "drawn over the scene, not in it";
  EXPECT_EQ(TextOf("Canvas/ChargeIndicator/PromptBox/Prompt"), "TAP FAST!");
  auto* fill = On<engine::Image>("Canvas/ChargeIndicator/Fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_FALSE(gauge->activeInHierarchy()) << "hidden until the throw gate";

  // The throw is begun by a direct call, so the test need not play the level up to the gate. The
  // step after it gives the gauge a frame to appear, still empty.
  player->BeginThrow();  // the "Throw" gate: the tap-fast charge starts
  driver_.Step();
  ASSERT_TRUE(gauge->activeInHierarchy());
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
  const engine::Vec2 middle(270, 480);
  float before = fill->fillAmount();
  // Moving "before" on after each tap makes every tap beat the one before it, so a bar that jumped
  // once and then stood still fails on the second round. The bar must also equal the player's own
  // charge, not just grow.
  for (int tap = 0; tap < 3; ++tap) {
    SCOPED_TRACE(tap);
    driver_.Tap(middle);
    EXPECT_GT(fill->fillAmount(), before) << "each tap shows as a jump of the bar";
    EXPECT_FLOAT_EQ(fill->fillAmount(), game::PlayerController::chargeAmount);
    before = fill->fillAmount();
  }
}

TEST_F(FinishScreens, ACoinSweptCountsUpOnTheCounterAtOnce) {
  // Written before Load(), because the counter is expected to show the saved purse as soon as the
  // scene is up.
  game::SaveLoad::SetInt("CoinSave", 40);
  Load();
  const std::string counter = "ShopCanvas/CoinCounter/Amount";
  EXPECT_EQ(TextOf(counter), "40");
  game::PlayerController* player = game::PlayerController::Main();
  auto* pole = player->mainWeapon->GetComponent<game::WeaponCollision>();
  ASSERT_NE(pole, nullptr);
  std::vector<engine::GameObject*> coins = driver_.world().FindGameObjectsWithTag("Coin");
  // An assertion that stops the test, since the loop below indexes the first two coins.
  ASSERT_GE(coins.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    // The trigger handler is called with the coin's own collider, so nothing has to move the pole
    // to the coin. One frame later the counter must have gone from 40 to 41, and after the second
    // coin to 42.
    pole->OnTriggerEnter(*coins[static_cast<size_t>(i)]->GetComponent<engine::Collider>());
    driver_.Step();
    EXPECT_EQ(TextOf(counter), std::to_string(41 + i));
  }
  // The counter is ahead of the save during the run: it shows 42 while 40 is still what is stored.
  EXPECT_EQ(game::SaveLoad::GetInt("CoinSave"), 40) << "saved when the level ends, not before";
}

TEST_F(FinishScreens, TheVictoryScreenShowsTheLevelsCoinsMultiplierAndPayoutAndTheRewardClinks) {
  game::SaveLoad::SetInt("CoinSave", 100);
  Load();
  game::GameplayManager* manager = game::GameplayManager::Main();
  // The level's earnings are set directly instead of being played for: 12 coins at 2.5 pay 12 *
  // 2.5 = 30, the "+30" expected below.
  game::GameplayManager::collectedCoin = 12;
  game::GameplayManager::coinMultiplier = 2.5f;
  manager->Finish();
  ASSERT_TRUE(driver_.StepUntil([&] { return manager->victoryPanel->activeInHierarchy(); }, 5.0f));
  const std::string panel = "ShopCanvas/VictoryPanel/Summary/";
  EXPECT_EQ(TextOf(panel + "Coins/Value"), "12");
  EXPECT_EQ(TextOf(panel + "Multiplier/Value"), "2.5X");
  EXPECT_EQ(TextOf(panel + "Payout/Value"), "+30");

  // The way on: the plain reward, whose coins fly to the counter with their sound.
  engine::GameObject* prizes = At("ShopCanvas/VictoryPanel/PrizeButtons");
  engine::GameObject* boxPrizes = At("ShopCanvas/VictoryPanel/PrizeButtonsBox");
  // The victory panel has two groups of prize buttons and either may come up, so the test waits
  // for one of them and then uses whichever is active. Both hold a ClaimPlain button.
  ASSERT_TRUE(driver_.StepUntil([&] { return prizes->activeSelf() || boxPrizes->activeSelf(); }, 2.0f))
      << "a reward button to move on";
  engine::GameObject* shown = prizes->activeSelf() ? prizes : boxPrizes;
  engine::Button* plain = shown->transform().Find("ClaimPlain")->gameObject().GetComponent<engine::Button>();
  ASSERT_NE(plain, nullptr);
  // Taken before the click, so that a count above zero afterwards can only come from the reward.
  EXPECT_EQ(game::PlayCounter::ValueOf("sound.coin"), 0);
  plain->Click();
  ASSERT_TRUE(driver_.StepUntil([&] { return game::PlayCounter::ValueOf("sound.coin") > 0; }, 3.0f))
      << "the reward coins arrive with the coin sound";
  // The level's coins dropping to zero is the sign that they have been paid out; reading the save
  // earlier could catch it half way.
  ASSERT_TRUE(driver_.StepUntil([&] { return game::GameplayManager::collectedCoin == 0; }, 5.0f));
  // The old 100, the plain reward and the multiplied payout of 30, not the 12 coins as collected.
  EXPECT_EQ(game::SaveLoad::GetInt("CoinSave"), 100 + game::WeaponSelectManager::kPlainReward + 30);
}

TEST_F(FinishScreens, ARefusedTapShowsWhyFlashesTheButtonAndChangesNothing) {
  struct Case {
    const char* name;
    const char* screen;  // shown first
    const char* button;
    const char* message;
  };
  // Both refusals rest on the save: 300 coins do not cover the skin, and the key count is 0.
  const Case cases[] = {
      {"a skin for too few coins",
       "ShopCanvas/ShopPanel",
       "ShopCanvas/ShopPanel/Entries/SkinCrimson/Buy", "NOT ENOUGH COINS"},
      {"a gift with no key",
       "ShopCanvas/ChestPanel",
       "ShopCanvas/ChestPanel/Gifts/Gift1", "NO KEYS LEFT"},
  };
  // A purse above zero lets the test notice coins taken by a refused tap.
  game::SaveLoad::SetInt("CoinSave", 300);
  Load();
  engine::GameObject* toast = At("ShopCanvas/RefusedTap/Toast");
  ASSERT_NE(toast, nullptr);
  // The toast is found by its path although it is inactive, so one pointer serves for the whole
  // test.
  EXPECT_FALSE(toast->activeSelf());
  int refused = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(c.screen)->SetActive(true);
    driver_.Step();
    engine::GameObject* go = At(c.button);
    ASSERT_NE(go, nullptr);
    auto* look = go->GetComponent<engine::Image>();
    // A copy taken before the click, because the flash changes the image's colour and the end of
    // the flash is checked against this value.
    const engine::Vec4 colour = look->color;
    go->GetComponent<engine::Button>()->Click();
    // No frame is stepped between the click and these checks: message, flash and count must all be
    // there when Click() returns.
    EXPECT_TRUE(toast->activeInHierarchy());
    EXPECT_EQ(TextOf("ShopCanvas/RefusedTap/Toast/Message"), c.message);
    EXPECT_NE(look->color, colour) << "the button flashes";
    // The expected count rises with the cases, 1 and then 2, so a tap counted twice or not at all
    // fails.
    EXPECT_EQ(game::PlayCounter::ValueOf("ui.refusedTap"), ++refused);
    EXPECT_EQ(game::SaveLoad::GetInt("CoinSave"), 300);
    EXPECT_EQ(game::SaveLoad::GetInt("KeyAmount"), 0);
    // Long enough for both the toast and the flash to be over, which also leaves the toast hidden
    // for the next case.
    driver_.StepSeconds(1.5f);
    EXPECT_FALSE(toast->activeSelf()) << "a short message";
    EXPECT_EQ(look->color, colour) << "the flash ends";
  }
  EXPECT_EQ(game::SaveLoad::GetInt("WeaponUnlocks1"), 0);
  EXPECT_EQ(game::PlayCounter::ValueOf("shop.skinBought"), 0);
}

TEST_F(FinishScreens, TheSettingsSwitchesShowBothStatesAndSoundSilencesAtOnceAndIsKept) {
  Load();
  // The trailing slash lets child names be appended directly; substr cuts it off again where the
  // panel itself is wanted.
  const std::string panel = "Canvas/Settings/SettingsPanel/";
  EXPECT_EQ(TextOf("Canvas/Settings/SettingsButton/Label"), "") << "a gear, not a word";
  ASSERT_NE(On<engine::Image>("Canvas/Settings/SettingsButton/Gear"), nullptr);
  EXPECT_TRUE(On<engine::Image>("Canvas/Settings/SettingsButton/Gear")->sprite());

  struct Switch {
    const char* button;
    const char* state;
    const char* saved;
  };
  // Each switch is pressed three times, to off, on and off again, so both directions are seen and
  // the last press leaves something to find after the reload.
  for (const Switch& s : {Switch{"HapticsSwitch", "HapticsSwitch/Label", "HapticSave"},
                          Switch{"SoundSwitch", "SoundSwitch/Label", "SoundSave"}}) {
    SCOPED_TRACE(s.button);
    At(panel.substr(0, panel.size() - 1))->SetActive(true);
    EXPECT_EQ(TextOf(panel + s.state), "ON");
    auto* button = On<engine::Button>(panel + s.button);
    ASSERT_NE(button, nullptr);
    button->Click();
    EXPECT_EQ(TextOf(panel + s.state), "OFF") << "an off switch still shows";
    EXPECT_TRUE(At(panel + s.button)->activeInHierarchy()) << "and can be switched back";
    // The saved value is the reverse of the label: 1 means switched off and 0 means on.
    EXPECT_EQ(game::SaveLoad::GetInt(s.saved), 1);
    button->Click();
    EXPECT_EQ(TextOf(panel + s.state), "ON");
    EXPECT_EQ(game::SaveLoad::GetInt(s.saved), 0);
    button->Click();  // left off for the reload below
  }

  game::AudioManager* audio = game::AudioManager::Main();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->audioEnabled);
  audio->PlayOnceCoin();
  // The call is made but must not be counted, so the count shows that the manager dropped the
  // sound.
  EXPECT_EQ(game::PlayCounter::ValueOf("sound.coin"), 0) << "silent at once";

  // The scene loaded again (the game started anew) keeps the switch off.
  driver_.ResetWorld();
  Load();
  // Asked for again after the reload, since the earlier pointer belongs to the scene that was
  // reset.
  audio = game::AudioManager::Main();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->audioEnabled);
  audio->PlayOnceCoin();
  EXPECT_EQ(game::PlayCounter::ValueOf("sound.coin"), 0);
  At(panel.substr(0, panel.size() - 1))->SetActive(true);
  EXPECT_EQ(TextOf(panel + "SoundSwitch/Label"), "OFF");
  On<engine::Button>(panel + "SoundSwitch")->Click();
  EXPECT_TRUE(audio->audioEnabled);
  audio->PlayOnceCoin();
  // Exactly 1: the two calls made while the switch was off left no trace, and the click took
  // effect without a reload.
  EXPECT_EQ(game::PlayCounter::ValueOf("sound.coin"), 1);
}

}  // namespace
}  // namespace integration_test
