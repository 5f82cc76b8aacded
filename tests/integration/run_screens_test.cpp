// The screens and services around the run, as the shipped main scene and
// levels author them: which button calls what, which components sit where,
// which clips and pictures are bound, and that each of them does its part
// when played (the haptics switch, the no-ads purchase, the power-up offer and
// tutorial, the zone in the level report).
#include "engine/app/headless_driver.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game_app.h"
#include "game/app/level_watcher.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/information_controller.h"
#include "game/gameplay/power_up_tutorial.h"
#include "game/gameplay/save_load.h"
#include "game/gameplay/settings_manager.h"
#include "game/gameplay/tutorial_power_up_controller.h"
#include "game/monetisation/banner_frame.h"
#include "game/monetisation/iap_controller.h"
#include "game/monetisation/no_ads_price_label.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "services/scoped_services.h"
#include "services/services.h"
#include "shipped_scene_test.h"
#include "tests/support/normal_level_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace integration_test {
namespace {

// Fixture for the tests below. They reach into the loaded scene by object path, so renaming or
// moving an authored object breaks them as surely as a change in behaviour does.
class RunScreens : public ShippedSceneTest {
 protected:
  RunScreens() : ShippedSceneTest("pellomar-screens") {}
  // Counts frames in a local sum instead of reading the world's clock, so it also ends while the
  // time scale is 0, as it is during the tutorial pause. A positive time gives at least one step,
  // and the last step may pass the asked time by part of a frame.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += engine::HeadlessDriver::kDefaultFrame) driver_.Step();
  }
  // Corners 0 and 2 lie diagonally opposite, so their average is the middle: (100, 200) and (300,
  // 260) give (200, 230). The object must have a RectTransform.
  engine::Vec2 Centre(engine::GameObject& go) const {
    engine::Vec3 corners[4];
    go.GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    return engine::Vec2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
  }
  // Gives the button that a pointer at the middle of the object would hit, which need not be the
  // object's own. Comparing the two shows whether something else covers it; null means no button
  // takes the tap there.
  engine::Button* ButtonAt(engine::GameObject& go) {
    return driver_.world().GetSystem<engine::CanvasSystem>().ButtonAt(Centre(go));
  }
};

// The component type and method of a bound action, and its whole-number argument if any.
struct Binding {
  std::string type, method;
  std::optional<int> argument;
  // The argument takes part in the comparison, so SetPowerUp with 0 is not equal to SetPowerUp
  // with no argument.
  bool operator==(const Binding&) const = default;
};

// Keeps the order of the button's actions, so a caller can either search the list or compare it
// whole.
std::vector<Binding> BindingsOf(const engine::Button& button) {
  std::vector<Binding> out;
  for (const engine::BoundAction& a : button.onClick.actions) {
    Binding b{"", a.method, std::nullopt};
    // The cast gives null for an empty target or one that is not a component. The type then stays
    // empty, and the binding matches none of the expected ones, which each name a type.
    if (auto* c = dynamic_cast<engine::Component*>(a.target.get())) b.type = c->TypeName();
    // An argument of another kind is left out, so such a binding reads the same as one without an
    // argument.
    if (std::holds_alternative<int>(a.argument)) b.argument = std::get<int>(a.argument);
    out.push_back(b);
  }
  return out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Binding's namespace. A
// failure then reads like GameplayManager.SetPowerUp(3).
void PrintTo(const Binding& b, std::ostream* os) {
  *os << b.type << "." << b.method;
  if (b.argument) *os << "(" << *b.argument << ")";
}

TEST_F(RunScreens, TheMainScenesButtonsCallWhatTheyOffer) {
  Load();
  struct Case {
    const char* button;
    Binding binding;
  };
  // A button with two actions has a row for each, as NoAdsButton and StartButton do.
  const Case cases[] = {
      {"Canvas/StartGroup/NoAdsButton", {"GameplayManager", "NoAdsClicked", std::nullopt}},
      {"Canvas/StartGroup/NoAdsButton", {"IAPController", "BuyNoAds", std::nullopt}},
      {"Canvas/Settings/SettingsPanel/RestoreButton", {"IAPController", "RestorePurchases", std::nullopt}},
      {"Canvas/Settings/SettingsPanel/HapticsSwitch", {"SettingsManager", "SetHaptics", std::nullopt}},
      {"Canvas/StartGroup/StartButton", {"GameplayManager", "BeginGameplay", std::nullopt}},
      {"Canvas/StartGroup/StartButton", {"AudioManager", "PlayOnceHit", std::nullopt}},
      {"Canvas/StartGroup/ShopButton", {"WeaponSelectManager", "EnablePanel", std::nullopt}},
      {"ShopCanvas/ShopPanel/Entries/SkinCrimson/Buy", {"WeaponSelectButton", "Unlock", std::nullopt}},
      {"Canvas/DefeatPanel/ReviveButton", {"GameplayManager", "PlayDeathAd", std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* button = On<engine::Button>(c.button);
    ASSERT_NE(button, nullptr);
    const std::vector<Binding> bound = BindingsOf(*button);
    // Searches the list instead of comparing it whole, so a button may carry further actions
    // without failing here.
    EXPECT_NE(std::find(bound.begin(), bound.end(), c.binding), bound.end()) << testing::PrintToString(bound);
  }

  // The offer before a level has every power-up weapon; the tutorial popup
  // has a button per power-up type, each equipping its own.
  std::vector<int> offered;
  engine::Transform& choices = At("Canvas/PowerUpPanel/Choices")->transform();
  for (size_t i = 0; i < choices.childCount(); ++i)
    for (const Binding& b : BindingsOf(*choices.GetChild(i)->gameObject().GetComponent<engine::Button>()))
      if (b.method == "RequestPowerUp" && b.argument) offered.push_back(*b.argument);
  // Sorting makes the order of the choices irrelevant. Duplicates are kept, so two choices
  // offering 3 would fail as surely as a missing one.
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<int>{1, 2, 3, 4, 5, 6}));

  auto* popup = On<game::TutorialPowerUpController>("Canvas/PowerUpTutorial");
  ASSERT_NE(popup, nullptr);
  // Slots are indexed by power-up type, 0 to 6, and each has a hand animation at the same index.
  // The offer above covers 1 to 6; type 0 appears in the popup alone.
  ASSERT_EQ(popup->powerups.size(), 7u);
  ASSERT_EQ(popup->handAnimations.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    auto* button = popup->powerups[static_cast<size_t>(i)]->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // Compares the whole list, so a slot must have exactly this one action, with its own index as
    // the argument.
    EXPECT_EQ(BindingsOf(*button), (std::vector<Binding>{{"GameplayManager", "SetPowerUp", i}}));
  }
}

// Calling Click on a button says nothing about whether a pointer can reach it. This test asks the
// canvas system what lies at each button's centre, so a picture or panel in the way makes it fail.
TEST_F(RunScreens, TheButtonsAPlayerTapsTakeAPointerPressWhereTheyShow) {
  Load();
  struct Case {
    const char* screen;  // shown first, when the button lives on a screen of its own
    const char* button;
  };
  const Case cases[] = {
      {nullptr, "Canvas/StartGroup/StartButton"},
      {nullptr, "Canvas/StartGroup/ShopButton"},
      {nullptr, "Canvas/StartGroup/NoAdsButton"},
      {nullptr, "Canvas/Settings/SettingsButton"},
      {"ShopCanvas/ShopPanel", "ShopCanvas/ShopPanel/Entries/SkinCrimson/Buy"},
      {"ShopCanvas/ShopPanel", "ShopCanvas/ShopPanel/Close"},
      {"Canvas/Settings/SettingsPanel", "Canvas/Settings/SettingsPanel/HapticsSwitch"},
      {"Canvas/Settings/SettingsPanel", "Canvas/Settings/SettingsPanel/RestoreButton"},
      {"Canvas/DefeatPanel", "Canvas/DefeatPanel/ReviveButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    engine::GameObject* screen = c.screen ? At(c.screen) : nullptr;
    if (c.screen) {
      ASSERT_NE(screen, nullptr);
      screen->SetActive(true);
    }
    // The screen just switched on gets a frame before its corners are read and the pointer is
    // tried.
    driver_.Step();
    engine::GameObject* go = At(c.button);
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(ButtonAt(*go), go->GetComponent<engine::Button>());
    // Hidden again so that this screen cannot cover the buttons of the next case.
    if (screen) screen->SetActive(false);
  }
  // Each choice of the power-up offer.
  At("Canvas/PowerUpPanel")->SetActive(true);
  driver_.Step();
  engine::Transform& choices = At("Canvas/PowerUpPanel/Choices")->transform();
  ASSERT_EQ(choices.childCount(), 6u);
  for (size_t i = 0; i < choices.childCount(); ++i) {
    engine::GameObject& take = choices.GetChild(i)->gameObject();
    EXPECT_EQ(take.name(), "PowerUpTakeButton");
    EXPECT_EQ(ButtonAt(take), take.GetComponent<engine::Button>()) << i;
  }
}

TEST_F(RunScreens, ComponentsClipsAndPicturesSitWhereTheScreensNeedThem) {
  Load();
  game::GameplayManager* manager = game::GameplayManager::Main();
  ASSERT_NE(manager, nullptr);

  // The haptics manager belongs to the settings screen, which opens and closes.
  EXPECT_NE(On<game::SettingsManager>("Canvas/Settings/SettingsPanel"), nullptr);
  // Sitting on the parent as well would leave a second manager that does not open and close with
  // the panel.
  EXPECT_EQ(On<game::SettingsManager>("Canvas/Settings"), nullptr);
  // The popup waits hidden until a tutorial stop calls it.
  EXPECT_FALSE(At("Canvas/PowerUpTutorial")->activeSelf());
  EXPECT_EQ(&manager->tutorialPowerUpController->gameObject(), At("Canvas/PowerUpTutorial"));
  // The banner area is the HUD's; its frame is a root of its own, kept across
  // scene loads, and shows its picture.
  EXPECT_NE(On<game::BannerFrame>("BannerFrame"), nullptr);
  // Two objects share the name BannerFrame: the root one that carries the component, and this one
  // under Canvas, which is what the manager refers to.
  EXPECT_EQ(manager->bannerObject.get(), At("Canvas/BannerFrame"));
  EXPECT_TRUE(At("BannerFrame/Area/Frame")->activeInHierarchy());
  EXPECT_NE(On<game::NoAdsPriceLabel>("Canvas/StartGroup/NoAdsButton/Price"), nullptr);

  game::AudioManager* audio = game::AudioManager::Main();
  ASSERT_NE(audio, nullptr);
  const std::pair<const char*, const engine::AssetRef<engine::AudioClip>*> clips[] = {
      {"glass", &audio->glass}, {"pike", &audio->pike}, {"coin", &audio->coin},
      {"_throw", &audio->_throw}, {"hit", &audio->hit}};
  // Tests the reference, not the pointer to it, so a field left unbound fails under its own name.
  for (const auto& [name, clip] : clips) EXPECT_TRUE(*clip) << name;

  // One zone picture and one final-opponent picture per authored zone, shown.
  auto* info = On<game::InformationController>("Canvas/ZoneDisplay");
  ASSERT_NE(info, nullptr);
  // The loop below uses one index for the zones and both picture lists, so the sizes are settled
  // first.
  ASSERT_EQ(info->zoneSprites.size(), manager->zones.size());
  ASSERT_EQ(info->bossSprites.size(), manager->zones.size());
  for (size_t z = 0; z < manager->zones.size(); ++z) {
    EXPECT_TRUE(info->zoneSprites[z]) << z;
    EXPECT_TRUE(info->bossSprites[z]) << z;
  }
  // On a fresh save the display shows the first zone, so both images must hold entry 0 of their
  // lists.
  EXPECT_EQ(info->zoneImage->sprite(), info->zoneSprites[0].asset);
  EXPECT_EQ(info->nextZoneImage->sprite(), info->bossSprites[0].asset);
}

TEST_F(RunScreens, TheSettingsScreenShowsTheSavedHapticsEachTimeItOpens) {
  // The saved value is inverted: 1 means haptics are off and the mark is hidden, 0 means on. It is
  // written before Load so that the scene starts from it.
  game::SaveLoad::SetInt("HapticSave", 1);
  Load();
  engine::GameObject* panel = At("Canvas/Settings/SettingsPanel");
  engine::GameObject* mark = At("Canvas/Settings/SettingsPanel/HapticsOn");
  ASSERT_TRUE(panel && mark);
  panel->SetActive(true);
  EXPECT_FALSE(mark->activeSelf());
  On<engine::Button>("Canvas/Settings/SettingsPanel/HapticsSwitch")->Click();
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_EQ(game::SaveLoad::GetInt("HapticSave"), 0);
  // Switched off elsewhere while the screen was closed: it opens showing off.
  panel->SetActive(false);
  // Changes the running flag alone; the save still holds 0, which means on. The mark can therefore
  // come out hidden only if opening the panel reads the flag again.
  game::GameplayManager::HapticsEnabled = false;
  panel->SetActive(true);
  EXPECT_FALSE(mark->activeSelf());
}

TEST_F(RunScreens, TheNoAdsButtonShowsThePriceAndBuysThroughTheStore) {
  Load();
  Run(0.5f);  // the store answers after a moment
  game::IAPController* store = game::IAPController::Instance();
  ASSERT_NE(store, nullptr);
  const std::string price = store->GetPruductPriceFromStore(store->android_No_ADs);
  // Without this check an empty label would match an empty price and the comparison below would
  // pass.
  ASSERT_FALSE(price.empty());
  EXPECT_EQ(On<engine::Text>("Canvas/StartGroup/NoAdsButton/Price")->text, price);

  engine::GameObject* noAds = At("Canvas/StartGroup/NoAdsButton");
  ASSERT_TRUE(noAds->activeInHierarchy());
  EXPECT_EQ(ButtonAt(*noAds), noAds->GetComponent<engine::Button>());  // a tap reaches it
  noAds->GetComponent<engine::Button>()->Click();
  // The purchase finishes some frames after the click, so its effects are read only after this
  // wait.
  Run(1.5f);
  EXPECT_EQ(game::SaveLoad::GetInt("NoAdsBought"), 1);
  EXPECT_TRUE(game::GameplayManager::NoAdsPurchased);
  // The banner area under Canvas and the picture in the separate root are switched off
  // independently, so both are checked.
  EXPECT_FALSE(At("Canvas/BannerFrame")->activeSelf());
  EXPECT_FALSE(At("BannerFrame/Area/Frame")->activeSelf()) << "no frame round a banner that will never show";
  EXPECT_EQ(game::PlayCounter::ValueOf("noAds.purchased"), 1);
}

TEST_F(RunScreens, ASaveThatOwnsTheNoAdsShowsNoBannerFrame) {
  // Set before Load, so this covers ownership read at start-up, where the test above covers buying
  // during play.
  game::SaveLoad::SetInt("NoAdsBought", 1);
  Load();
  Run(0.2f);
  ASSERT_NE(At("BannerFrame/Area/Frame"), nullptr);
  EXPECT_FALSE(At("BannerFrame/Area/Frame")->activeSelf());
  EXPECT_FALSE(At("Canvas/BannerFrame")->activeSelf());
}

TEST_F(RunScreens, TheShopOpensFromItsButtonAndSellsASkinForCoins) {
  game::SaveLoad::SetInt("CoinSave", 1000);
  Load();
  On<engine::Button>("Canvas/StartGroup/ShopButton")->Click();
  EXPECT_TRUE(At("ShopCanvas/ShopPanel")->activeInHierarchy());
  EXPECT_EQ(game::PlayCounter::ValueOf("shop.opened"), 1);
  On<engine::Button>("ShopCanvas/ShopPanel/Entries/SkinCrimson/Buy")->Click();
  // The skin takes the whole 1000 coins, leaving 0, so the second purchase below has nothing to
  // pay with.
  EXPECT_EQ(game::SaveLoad::GetInt("CoinSave"), 0);
  EXPECT_EQ(game::SaveLoad::GetInt("WeaponUnlocks1"), 1);
  EXPECT_EQ(game::PlayCounter::ValueOf("shop.skinBought"), 1);
  // Without the coins a second skin stays locked and nothing is counted.
  On<engine::Button>("ShopCanvas/ShopPanel/Entries/SkinFrost/Buy")->Click();
  EXPECT_EQ(game::PlayCounter::ValueOf("shop.skinBought"), 1);
}

TEST_F(RunScreens, ThePushOfferEquipsThePushWeapon) {
  Load();
  At("Canvas/PowerUpPanel")->SetActive(true);
  engine::Transform& choices = At("Canvas/PowerUpPanel/Choices")->transform();
  engine::Button* push = nullptr;
  // Finds the choice by the argument it is bound with, 3, and not by its place in the row, so
  // reordering the choices does not break the test.
  for (size_t i = 0; i < choices.childCount(); ++i) {
    auto* b = choices.GetChild(i)->gameObject().GetComponent<engine::Button>();
    for (const Binding& bound : BindingsOf(*b))
      if (bound.method == "RequestPowerUp" && bound.argument == 3) push = b;
  }
  ASSERT_NE(push, nullptr);
  Run(0.1f);
  // Checked before the click, since Click would work even on a covered button.
  EXPECT_EQ(ButtonAt(push->gameObject()), push);
  push->Click();
  game::PlayerController* player = game::PlayerController::Main();
  EXPECT_TRUE(player->pushWeapon->activeSelf());
  EXPECT_FALSE(player->mainWeapon->activeSelf());
  EXPECT_EQ(game::PlayCounter::ValueOf("powerUp.taken"), 1);
}

TEST_F(RunScreens, TheSecondTutorialLevelPausesOnceToPointAtAPowerUpThatATapEquips) {
  // The save counts from 0, so 1 loads the level named Tutorial 2.
  game::SaveLoad::SetInt("TutorialLevelSave", 1);
  Load();
  game::GameplayManager* manager = game::GameplayManager::Main();
  ASSERT_EQ(manager->CurrentLevel()->name(), "Tutorial 2");
  auto* tutorial = driver_.world().FindObjectOfType<game::PowerUpTutorial>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_EQ(tutorial->settings.size(), 1u);
  // A copy, so the expected stop stays the same whatever the tutorial does to its own list while
  // it runs.
  const game::PowerUpTutorial::Setting stop = tutorial->settings[0];
  auto* popup = manager->tutorialPowerUpController.get();
  // The cast turns a negative type into a huge number, so this one check guards both ends before
  // the type is used as an index.
  ASSERT_LT(static_cast<size_t>(stop.type), popup->powerups.size());

  game::PlayerController* player = game::PlayerController::Main();
  // Puts the player half a unit past the stop instead of playing up to it; the frames that follow
  // let the tutorial notice.
  player->transform().SetPosition(engine::Vec3(0, 0, stop.distance + 0.5f));
  Run(0.1f);
  EXPECT_TRUE(popup->gameObject().activeInHierarchy());
  EXPECT_EQ(driver_.world().time().timeScale(), 0.0f);
  EXPECT_EQ(game::PlayCounter::ValueOf("powerUp.tutorialShown"), 1);
  for (size_t i = 0; i < popup->handAnimations.size(); ++i)
    EXPECT_EQ(popup->handAnimations[i]->activeInHierarchy(), static_cast<int>(i) == stop.type) << i;
  // Only the power-up pointed at takes a tap; the backdrop covers the rest.
  for (size_t i = 0; i < popup->powerups.size(); ++i) {
    engine::GameObject& slot = popup->powerups[i]->gameObject();
    engine::Button* hit = ButtonAt(slot);
    if (static_cast<int>(i) == stop.type)
      EXPECT_EQ(hit, slot.GetComponent<engine::Button>());
    else
      EXPECT_EQ(hit, nullptr) << i;
  }
  popup->powerups[static_cast<size_t>(stop.type)]->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(popup->gameObject().activeSelf());
  EXPECT_EQ(driver_.world().time().timeScale(), 1.0f);
  EXPECT_FALSE(player->mainWeapon->activeSelf());
  // The player still stands beyond the stop while time runs again, so a stop that could fire twice
  // would raise the count here.
  Run(0.5f);
  EXPECT_EQ(game::PlayCounter::ValueOf("powerUp.tutorialShown"), 1);  // one stop, one pause
}

TEST_F(RunScreens, TheLevelReportNamesTheZoneTheCatalogueFollows) {
  // Seven zones are authored, so the eighth block of five levels is zone 1 again.
  test_support::SeedNormalLevel(35);
  Load();
  game::GameplayManager* manager = game::GameplayManager::Main();
  ASSERT_EQ(manager->zones.size(), 7u);
  game::LevelWatcher watcher;
  // The first look has no earlier level to report on, so it gives no result; the watcher must see
  // the level once before its end can be noticed.
  ASSERT_FALSE(watcher.Update(driver_.world()));
  manager->Defeat(true);  // the same level again: the one before ends lost
  driver_.Step();
  std::optional<game::LevelResult> result = watcher.Update(driver_.world());
  ASSERT_TRUE(result);
  // Levels are saved from 0 and shown from 1, so saved level 35 is shown as 36.
  EXPECT_EQ(result->shownNumber, 36);
  EXPECT_EQ(result->zone, manager->GetZoneIndex() + 1);
  // 35 / 5 = 7 and 7 % 7 = 0, which is zone 1 when counted from 1. The line above only shows that
  // report and manager agree; this one fixes the value, so both being wrong together would still
  // fail.
  EXPECT_EQ(result->zone, 1);
}

TEST_F(RunScreens, ThePowerUpOfferComesEveryFourthLevelFromTheFirstByTheScenesTuning) {
  // No remote tuning: the offer's spacing is the scene's default for the
  // remote keys, not an offer before every level.
  game::SaveLoad::SetInt("TutorialLevelSave", 2);
  Load();
  game::GameplayManager* manager = game::GameplayManager::Main();
  EXPECT_EQ(game::GameplayManager::PowerUpStartLevel, 1);
  EXPECT_EQ(game::GameplayManager::PowerUpLevelInterval, 4);
  std::vector<int> offered;
  for (int shown = 1; shown <= 10; ++shown) {
    // The save counts from 0, so the level shown as 1 is stored as 0.
    game::SaveLoad::SetInt("LevelSave", shown - 1);
    // Hidden before each try; otherwise a panel left open by level 1 would count as an offer for
    // level 2 as well.
    manager->powerUpPanel->SetActive(false);
    manager->ActivatePowerUpPanel();
    if (manager->powerUpPanel->activeSelf()) offered.push_back(shown);
  }
  // Starting at 1 with a spacing of 4 gives 1, 5 and 9; the next would be 13, beyond the ten
  // levels tried.
  EXPECT_EQ(offered, (std::vector<int>{1, 5, 9}));
}

}  // namespace
}  // namespace integration_test
