// The pilot on the real main scene, in process: it starts the level with a tap
// on the start button and steers the pole with a drag, through the pointer
// alone; it reads the shipped buttons by what they do, shops with the coins on
// show, answers a fall and taps through the paused power-up tutorial.
#include "engine/app/headless_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/button_role.h"
#include "game/app/game_app.h"
#include "game/app/level_watcher.h"
#include "game/app/pilot.h"
#include "game/app/pilot_skill.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/gameplay/tutorial_power_up_controller.h"
#include "game/monetisation/iap_controller.h"
#include "game/player/input_manager.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/shared/ui_links.h"
#include "services/scoped_services.h"
#include "services/services.h"
#include "shipped_session.h"
#include "tests/support/normal_level_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace integration_test {
namespace {

class PilotTest : public testing::Test {
 protected:
  void SetUp() override { Open(); }
  // `coins`: the saved coin total the game starts with (a save from earlier play);
  // `level`: the zero-based level it stands at, past the tutorials (none: the first tutorial).
  void Open(int coins = 0, std::optional<int> level = std::nullopt) {
    // The store's controller is global: each test's game connects to its own store.
    game::IAPController::ResetStore();
    folder_ = OpenShippedSession("pellomar-pilot");
    if (coins > 0) game::SaveLoad::SetInt("CoinSave", coins);
    if (level) test_support::SeedNormalLevel(*level);
    std::ostringstream err;
    ASSERT_TRUE(game::GameApp::LoadMainScene(driver_.world(), err)) << err.str();
  }
  void TearDown() override { CloseShippedSession(driver_, folder_); }
  void Run(game::Pilot& pilot, float seconds) {
    for (float t = 0; t < seconds; t += engine::HeadlessDriver::kDefaultFrame) {
      pilot.Update(driver_.world(), engine::HeadlessDriver::kDefaultFrame);
      driver_.Step();
    }
  }
  // Plays until `done` holds or `seconds` have passed; whether it held.
  bool RunUntil(game::Pilot& pilot, float seconds, const std::function<bool()>& done) {
    for (float t = 0; t < seconds; t += engine::HeadlessDriver::kDefaultFrame) {
      if (done()) return true;
      Run(pilot, engine::HeadlessDriver::kDefaultFrame);
    }
    return done();
  }
  static bool Running() {
    game::PlayerController* player = game::PlayerController::Main();
    return player && player->running && !game::PlayerController::isDead;
  }
  bool Shown(const char* name) {
    engine::GameObject* object = driver_.world().Find(name);
    return object && object->activeInHierarchy();
  }
  std::filesystem::path folder_;
  engine::HeadlessDriver driver_{1, 540, 960};
};

TEST_F(PilotTest, TapsTheStartButtonThenDragsTowardsTheFirstEnemy) {
  driver_.Step();
  game::PlayerController* player = game::PlayerController::Main();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->running);
  game::Pilot pilot(1);
  // A look in the shop first, or not: either way the level is soon under way.
  EXPECT_TRUE(RunUntil(pilot, 4.0f, [&] { return player->running; })) << "last action: " << pilot.lastAction();
  EXPECT_FALSE(game::GameplayManager::Main()->startButton->activeSelf());
  // Within a few seconds the first enemy is in range and the finger drags.
  bool dragged = false;
  for (int i = 0; i < 300 && !dragged; ++i) {
    Run(pilot, engine::HeadlessDriver::kDefaultFrame);
    dragged = game::InputManager::delta != engine::Vec2(0.0f);
  }
  EXPECT_TRUE(dragged) << "last action: " << pilot.lastAction();
}

// What a pilot of a given skill did in the first half minute of play.
struct SkillRun {
  float medianAimError = 0.0f;  // screen pixels from the tip to the enemy aimed at, while dragging
  size_t aimedFrames = 0;
  int64_t killed = 0;
  float furthest = 0.0f;        // the runner's furthest point down the track
};

SkillRun PlayAtSkill(float skill) {
  const std::filesystem::path folder = OpenShippedSession("pellomar-skill");
  engine::HeadlessDriver driver{1, 540, 960};
  std::ostringstream err;
  SkillRun r;
  if (!game::GameApp::LoadMainScene(driver.world(), err)) {
    ADD_FAILURE() << err.str();
    CloseShippedSession(driver, folder);
    return r;
  }
  game::Pilot pilot(1, skill);
  std::vector<float> errors;
  for (float t = 0; t < 30.0f; t += engine::HeadlessDriver::kDefaultFrame) {
    pilot.Update(driver.world(), engine::HeadlessDriver::kDefaultFrame);
    driver.Step();
    if (pilot.lastAction() == "drag") errors.push_back(glm::length(pilot.lastAimError()));
    if (game::PlayerController* player = game::PlayerController::Main())
      r.furthest = std::max(r.furthest, player->transform().position().z);
  }
  r.aimedFrames = errors.size();
  if (!errors.empty()) {
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    r.medianAimError = errors[errors.size() / 2];
  }
  r.killed = game::PlayCounter::ValueOf("enemy.killed");
  CloseShippedSession(driver, folder);
  return r;
}

TEST(PilotSkill, AWeakerPilotAimsWorseButStillPlaysTheSameWayForASeed) {
  const SkillRun best = PlayAtSkill(1.0f);
  const SkillRun weak = PlayAtSkill(0.3f);
  const SkillRun again = PlayAtSkill(0.3f);
  ASSERT_GT(best.aimedFrames, 100u);
  ASSERT_GT(weak.aimedFrames, 100u);
  // The pole's swing is held within what the portrait view shows, so no aim strays far from the
  // figure: the weak pilot's error is plainly larger, not many times larger.
  EXPECT_GT(weak.medianAimError, best.medianAimError * 1.15f)
      << "best " << best.medianAimError << " px, weak " << weak.medianAimError << " px";
  // Still a game: the weak pilot gets down the track and knocks enemies over.
  EXPECT_GT(weak.furthest, 30.0f);
  EXPECT_GT(weak.killed, 0);
  EXPECT_EQ(again.medianAimError, weak.medianAimError);
  EXPECT_EQ(again.killed, weak.killed);
}

TEST(PilotSkill, FiguresGrowWorseAsTheSkillFallsAndOddLevelsAreHeld) {
  const game::PilotSkill best = game::PilotSkill::FromLevel(1.0f);
  EXPECT_EQ(best.reactionSeconds, 0.0f);
  EXPECT_EQ(best.scatterShare, 0.0f);
  EXPECT_EQ(best.gainFactor, 1.0f);
  EXPECT_EQ(best.tapPauseFactor, 1.0f);
  const game::PilotSkill mid = game::PilotSkill::FromLevel(0.6f);
  const game::PilotSkill low = game::PilotSkill::FromLevel(0.0f);
  EXPECT_LT(mid.reactionSeconds, low.reactionSeconds);
  EXPECT_LT(mid.scatterShare, low.scatterShare);
  EXPECT_GT(mid.gainFactor, low.gainFactor);
  EXPECT_LT(mid.tapPauseFactor, low.tapPauseFactor);
  EXPECT_EQ(game::PilotSkill::FromLevel(-3.0f).level, 0.0f);
  EXPECT_EQ(game::PilotSkill::FromLevel(7.0f).level, 1.0f);
  EXPECT_EQ(game::PilotSkill::FromLevel(std::nanf("")).level, 1.0f);
}

TEST(PilotReading, FiguresAndLabelsAreReadAsAPlayerReadsThem) {
  struct NumberCase {
    const char* text;
    std::optional<int> number;
  };
  for (const NumberCase& c : std::vector<NumberCase>{
           {"1000", 1000}, {"CLAIM 150  (AD)", 150}, {"1,250", 1250}, {"NO ADS", std::nullopt}, {"", std::nullopt},
           {"99999999999", std::nullopt}})
    EXPECT_EQ(game::ReadNumber(c.text), c.number) << c.text;
  struct LabelCase {
    const char* label;
    game::LabelKind kind;
  };
  for (const LabelCase& c : std::vector<LabelCase>{{"NO THANKS", game::LabelKind::Dismiss},
                                                   {"X", game::LabelKind::Dismiss},
                                                   {"Continue", game::LabelKind::Dismiss},
                                                   {"BUY $0.99", game::LabelKind::Confirm},
                                                   {"OK", game::LabelKind::Confirm},
                                                   {"REVIVE  (AD)", game::LabelKind::Other}})
    EXPECT_EQ(game::ReadLabel(c.label), c.kind) << c.label;
}

TEST(PilotPersona, TheSeedMakesThePlayerAndSeedsMakeDifferentOnes) {
  EXPECT_EQ(game::PilotPersona::FromSeed(7).Describe(), game::PilotPersona::FromSeed(7).Describe());
  int shoppers = 0, offerTakers = 0, noAds = 0, alwaysRevive = 0;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    const game::PilotPersona p = game::PilotPersona::FromSeed(seed);
    shoppers += p.shopChance > 0.0f;
    offerTakers += p.offerChance > 0.5f;
    noAds += p.noAdsChance > 0.0f;
    alwaysRevive += p.reviveChance >= 1.0f;
    EXPECT_GE(p.reviveChance, 0.5f) << seed;  // a revive is what nearly every player does
  }
  EXPECT_GT(shoppers, 0);
  EXPECT_LT(shoppers, 20);
  EXPECT_GT(offerTakers, 0);
  EXPECT_LT(offerTakers, 20);
  EXPECT_GT(noAds, 0);
  EXPECT_LT(noAds, 20);
  EXPECT_GE(alwaysRevive, 12);
  EXPECT_LT(alwaysRevive, 20);
  // The acceptance run's player answers every fall with the revive.
  EXPECT_EQ(game::PilotPersona::FromSeed(1).reviveChance, 1.0f);
}

TEST_F(PilotTest, NeverOpensTheSettingsAndLeavesNoPanelItOpenedOnShow) {
  // Whatever the seed's player looks at on the start screen, the level starts
  // with the shop shut again, and the settings (and their pause) were never opened.
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    TearDown();
    SetUp();
    driver_.Step();
    game::Pilot pilot(seed);
    bool settingsOpened = false;
    const bool started = RunUntil(pilot, 6.0f, [&] {
      settingsOpened = settingsOpened || Shown("SettingsPanel");
      return Running();
    });
    EXPECT_TRUE(started) << pilot.lastAction();
    EXPECT_FALSE(settingsOpened);
    EXPECT_FALSE(Shown("ShopPanel"));
    EXPECT_FALSE(Shown("SettingsPanel"));
  }
}

TEST_F(PilotTest, ReadsTheShippedButtonsByTheMethodsTheyCall) {
  // Every button of the main scene by object name, found on inactive panels too.
  std::multimap<std::string, game::ButtonRole> read;
  for (engine::Button* b : driver_.world().FindObjectsOfType<engine::Button>(true))
    read.emplace(b->gameObject().name(), game::ReadButton(*b).role);
  using R = game::ButtonRole;
  const std::vector<std::pair<std::string, R>> cases = {
      {"StartButton", R::Start},       {"ShopButton", R::OpenShop},       {"NoAdsButton", R::NoAds},
      {"SettingsButton", R::Avoid},    {"HapticsSwitch", R::Avoid},
      {"SoundSwitch", R::Avoid},       {"MusicSwitch", R::Avoid},
      {"ReviveButton", R::Revive},     {"ContinueButton", R::DeclineRevive}, {"Buy", R::BuySkin},
      {"Bg", R::SelectSkin},           {"ClaimTriple", R::ClaimOffer},    {"FillBox", R::ClaimOffer},
      {"ClaimPlain", R::ClaimPlain},   {"Gift1", R::Gift},                {"Gift9", R::Gift},
      {"MoreKeys", R::MoreKeys},       {"NoThanks", R::CloseChest},       {"Decline", R::DeclineBox},
      {"SettingsClose", R::Close},     {"PowerUpCloseButton", R::Close},  {"PowerUpCloseSmallButton", R::Close},
  };
  for (const auto& [name, role] : cases) {
    SCOPED_TRACE(name);
    auto [from, to] = read.equal_range(name);
    ASSERT_NE(from, to) << "no such button in the main scene";
    for (auto it = from; it != to; ++it) EXPECT_STREQ(game::ToString(it->second), game::ToString(role));
  }
  // The box's open buttons (with and without an advertisement), the two continues, and the power-up buttons.
  for (const auto& [name, roles] : std::vector<std::pair<std::string, std::vector<R>>>{
           {"Open", {R::OpenBox}}, {"Continue", {R::CloseBox, R::CloseChest}},
           // The offer panel's take buttons and the tutorial popup's slots share a name.
           {"PowerUpTakeButton", {R::TakeOffer, R::TutorialPowerUp}}}) {
    auto [from, to] = read.equal_range(name);
    ASSERT_NE(from, to) << name;
    for (auto it = from; it != to; ++it)
      EXPECT_NE(std::find(roles.begin(), roles.end(), it->second), roles.end()) << name << ": " << game::ToString(it->second);
  }
  // Nothing on the shipped screens is left unread: the pilot knows what every button does.
  for (const auto& [name, role] : read) EXPECT_NE(role, R::Unknown) << name;
}

TEST_F(PilotTest, OnTheOfferPanelItsCloseButtonDeclinesTheOffer) {
  game::GameplayManager* manager = game::GameplayManager::Main();
  ASSERT_TRUE(manager && manager->powerUpPanel);
  driver_.Step();
  // What a level's end does when an offer is due, with the big close button.
  manager->powerUpPanel->SetActive(true);
  manager->powerUpCloseButton->SetActive(true);
  driver_.Step();
  int takes = 0, declines = 0;
  for (const game::Pilot::Shown& s : game::Pilot::ReadScreen(driver_.world())) {
    takes += s.reading.role == game::ButtonRole::TakeOffer;
    declines += s.reading.role == game::ButtonRole::DeclineOffer;
  }
  // One per power-up weapon.
  EXPECT_EQ(takes, 6);
  EXPECT_EQ(declines, 1);
}

TEST_F(PilotTest, OnTheOfferPanelItLeavesTheWhipWhereTheLevelsEnemiesShoot) {
  using PowerUp = game::PlayerController::PowerUpType;
  // Level 1 has no armed enemy, level 33 three; whatever the seed, the whip
  // (which swats no bullet) is never taken into the second.
  for (const auto& [level, shooters] : {std::pair{0, false}, std::pair{32, true}}) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    TearDown();
    Open(0, level);
    driver_.Step();
    game::GameplayManager* manager = game::GameplayManager::Main();
    game::PlayerController* player = game::PlayerController::Main();
    ASSERT_TRUE(manager && manager->powerUpPanel && player);
    std::map<PowerUp, int> taken;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      game::Pilot pilot(seed);
      player->SetPowerUp(PowerUp::Null);
      manager->powerUpPanel->SetActive(true);
      manager->powerUpCloseButton->SetActive(true);
      driver_.Step();
      ASSERT_TRUE(RunUntil(pilot, 5.0f, [&] { return !manager->powerUpPanel->activeInHierarchy(); })) << seed;
      ++taken[player->powerUpType];
    }
    EXPECT_EQ(taken.contains(PowerUp::Whip), !shooters);
    EXPECT_GE(taken.size(), 5u) << "the other power-ups are still taken";
  }
}

TEST_F(PilotTest, InTheShopItBuysASkinOnlyWhenTheCoinsOnShowCoverThePriceOnShow) {
  // Saves with coins from earlier play; the seeds' players who look in the shop.
  struct Case {
    int coins;
    bool affordable;
  };
  int visits = 0, bought = 0;
  for (const Case c : {Case{1500, true}, Case{400, false}}) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << "coins " << c.coins << " seed " << seed);
      TearDown();
      Open(c.coins);
      driver_.Step();
      game::Pilot pilot(seed);
      const int64_t visitsBefore = game::PlayCounter::ValueOf("pilot.shopVisit");
      const int64_t boughtBefore = game::PlayCounter::ValueOf("pilot.skinBought");
      ASSERT_TRUE(RunUntil(pilot, 6.0f, Running)) << pilot.lastAction();
      const bool visited = game::PlayCounter::ValueOf("pilot.shopVisit") > visitsBefore;
      const bool buys = game::PlayCounter::ValueOf("pilot.skinBought") > boughtBefore;
      visits += visited;
      bought += buys;
      EXPECT_TRUE(!buys || (visited && c.affordable));
      // What was bought was paid for, and the skin is worn.
      const int spent = c.coins - game::SaveLoad::GetInt("CoinSave");
      EXPECT_EQ(spent, buys ? 1000 : 0);
      EXPECT_EQ(game::SaveLoad::GetInt("SelectedWeapon") != 0, buys);
      EXPECT_FALSE(Shown("ShopPanel"));
    }
  }
  EXPECT_GT(visits, 0);
  EXPECT_GT(bought, 0);
}

TEST_F(PilotTest, FinishesThePurchaseDialogTheNoAdsTapOpens) {
  // The players who tap the no-ads meet a store dialog over the start screen
  // (a backdrop that takes every press, with a buy button bound to the
  // purchase); they buy through it and then start the level.
  int tapped = 0;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    TearDown();
    SetUp();
    engine::World& world = driver_.world();
    engine::GameObject* canvas = world.Find("Canvas");
    engine::GameObject* noAds = world.Find("NoAdsButton");
    ASSERT_TRUE(canvas && noAds && noAds->GetComponent<engine::Button>());
    engine::GameObject* dialog = world.CreateObject("PurchaseDialog", &canvas->transform());
    dialog->AddComponent<engine::RectTransform>()->SetAnchors(engine::Vec2(0.0f), engine::Vec2(1.0f));
    dialog->GetComponent<engine::RectTransform>()->SetSizeDelta(engine::Vec2(0.0f));
    dialog->AddComponent<engine::Image>();
    engine::GameObject* buy = world.CreateObject("Buy", &dialog->transform());
    buy->AddComponent<engine::RectTransform>()->SetSizeDelta(engine::Vec2(300.0f, 120.0f));
    buy->AddComponent<engine::Image>();
    auto* buyButton = buy->AddComponent<engine::Button>();
    buyButton->onClick.actions.push_back({engine::Ref<engine::Object>(game::IAPController::Instance()), "BuyNoAds", {}});
    buyButton->onClick.AddListener([dialog] { dialog->SetActive(false); });
    dialog->SetActive(false);
    noAds->GetComponent<engine::Button>()->onClick.AddListener([dialog] { dialog->SetActive(true); });
    driver_.Step();
    game::Pilot pilot(seed);
    const int64_t before = game::PlayCounter::ValueOf("pilot.noAdsTap");
    ASSERT_TRUE(RunUntil(pilot, 8.0f, Running)) << pilot.lastAction();
    EXPECT_FALSE(dialog->activeSelf());
    if (game::PlayCounter::ValueOf("pilot.noAdsTap") == before) continue;
    ++tapped;
    // The store answers a second after the buy.
    Run(pilot, 1.5f);
    EXPECT_TRUE(game::GameplayManager::NoAdsPurchased);
  }
  EXPECT_GT(tapped, 0);
}

TEST_F(PilotTest, TapsThroughThePausedPowerUpTutorial) {
  driver_.Step();
  game::Pilot pilot(2);
  ASSERT_TRUE(RunUntil(pilot, 6.0f, Running));
  game::GameplayManager* manager = game::GameplayManager::Main();
  game::TutorialPowerUpController* popup = manager->tutorialPowerUpController.get();
  ASSERT_NE(popup, nullptr);
  ASSERT_GT(popup->powerups.size(), 1u);
  // The popup's pointed power-up answers with SetPowerUp, as the content binds it;
  // a popup without such a button gets one here (on show and pressable), so the
  // pilot has something to press.
  game::UiImage* pointedImage = popup->powerups[1].get();
  ASSERT_NE(pointedImage, nullptr);
  engine::GameObject& pointed = pointedImage->gameObject();
  engine::Button* button = pointed.GetComponent<engine::Button>();
  if (!button || game::ReadButton(*button).role != game::ButtonRole::TutorialPowerUp) {
    pointed.SetActive(true);
    pointedImage->raycastTarget = true;
    button = pointed.AddComponent<engine::Button>();
    button->onClick.actions.push_back({engine::Ref<engine::Object>(manager), "SetPowerUp", 1});
  }
  // What the level's tutorial stop does as the runner passes it.
  popup->Activate(1);
  driver_.Step();
  ASSERT_EQ(driver_.world().time().timeScale(), 0.0f);
  EXPECT_TRUE(RunUntil(pilot, 3.0f, [&] { return driver_.world().time().timeScale() > 0.0f; })) << pilot.lastAction();
  EXPECT_FALSE(popup->gameObject().activeSelf());
  EXPECT_TRUE(Running());
}

TEST_F(PilotTest, OnDefeatItRevivesOrStartsAgainAndTheWatcherCountsALossOnlyForARestart) {
  // Seeds differ in the choice; each must end up playing again.
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    TearDown();
    SetUp();
    game::LevelWatcher watcher;
    driver_.Step();
    ASSERT_FALSE(watcher.Update(driver_.world()));
    game::Pilot pilot(seed);
    ASSERT_TRUE(RunUntil(pilot, 6.0f, Running)) << pilot.lastAction();
    game::PlayerController* player = game::PlayerController::Main();
    // What an enemy weapon would do (the test, not the pilot, calls it).
    player->Death();
    bool answered = false;
    std::optional<game::LevelResult> result;
    for (int i = 0; i < 60 * 6 && !answered; ++i) {
      Run(pilot, engine::HeadlessDriver::kDefaultFrame);
      if (!result) result = watcher.Update(driver_.world());
      answered = pilot.lastAction() == "tap ReviveButton" || pilot.lastAction() == "tap ContinueButton";
    }
    ASSERT_TRUE(answered) << pilot.lastAction();
    const bool revived = pilot.lastAction() == "tap ReviveButton";
    for (int i = 0; i < 90 && !result; ++i) {
      Run(pilot, engine::HeadlessDriver::kDefaultFrame);
      result = watcher.Update(driver_.world());
    }
    // Either way the runner is soon running again (a restart may look in the shop first).
    EXPECT_TRUE(RunUntil(pilot, 6.0f, Running)) << pilot.lastAction();
    if (revived) {
      EXPECT_FALSE(result.has_value());  // the same level goes on
      // ... and a fall answered by the revive still wins it.
      for (int i = 0; i < 60 * 90 && !result; ++i) {
        Run(pilot, engine::HeadlessDriver::kDefaultFrame);
        result = watcher.Update(driver_.world());
      }
      ASSERT_TRUE(result.has_value()) << pilot.lastAction();
      EXPECT_TRUE(result->won);
    } else {
      ASSERT_TRUE(result.has_value());
      EXPECT_FALSE(result->won);
      EXPECT_TRUE(result->tutorial);
    }
  }
}

}  // namespace
}  // namespace integration_test
