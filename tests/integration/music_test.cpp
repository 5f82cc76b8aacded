// Music on the shipped main scene: the settings screen's music and sound
// switches and the controls that reach them, the loops the play picks (menu,
// zone, the stings at a level's end), the music pausing with the game, and
// both switches kept across a restart of the game on the same save.
#include "engine/assets/scene_loader.h"
#include "engine/audio/music_player.h"
#include "engine/ui/button.h"
#include "game/app/game_app.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/music_controller.h"
#include "game/gameplay/pause_menu.h"
#include "game/gameplay/save_load.h"
#include "game/report/play_counter.h"
#include "services/services.h"
#include "shipped_scene_test.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace integration_test {
namespace {

// Compares the track, volume and counts of the one music player with the clips that the scene's
// MusicController holds, while the tests start play, pause, lose, win and press switches. The
// player outlives a scene: a reload replaces the controller but the loop goes on, so controllers
// are fetched again after each load. Fades run on stepped game time, and a change of loop is given
// twice fadeSeconds, to fade out and in, before its result is checked.
const std::string kPanel = "Canvas/Settings/SettingsPanel";

class MusicTest : public ShippedSceneTest {
 protected:
  MusicTest() : ShippedSceneTest("pellomar-music") {}
  // The component type and method each of a button's bound actions calls.
  std::set<std::string> Calls(const std::string& path) {
    // A set, so the order of the bindings and any repeats do not matter. Targets that are not
    // components are left out.
    std::set<std::string> calls;
    auto* button = On<engine::Button>(path);
    // A missing button returns a text that matches no expected call, so the failed comparison
    // prints the path at fault.
    if (!button) return {"<no button at " + path + ">"};
    for (const engine::BoundAction& a : button->onClick.actions)
      if (auto* c = dynamic_cast<engine::Component*>(a.target.get())) calls.insert(std::string(c->TypeName()) + "." + a.method);
    return calls;
  }
  // Asks for the player on every use instead of keeping a reference, since one test closes the
  // services and expects a fresh player.
  engine::MusicPlayer& music() { return engine::MusicPlayer::Main(); }
};

TEST_F(MusicTest, TheSettingsHaveMusicAndSoundSwitchesAndThePauseMenuOpensTheSame) {
  Load();
  EXPECT_EQ(Calls(kPanel + "/MusicSwitch"), std::set<std::string>{"SettingsManager.SetMusic"});
  EXPECT_EQ(Calls(kPanel + "/SoundSwitch"), std::set<std::string>{"SettingsManager.SetSound"});
  EXPECT_EQ(TextOf(kPanel + "/MusicLabel"), "MUSIC");
  EXPECT_EQ(TextOf(kPanel + "/SoundLabel"), "SOUND");
  EXPECT_EQ(Calls("Canvas/Pause/PausePanel/PauseSettings"), std::set<std::string>{"PauseMenu.OpenSettings"});
  ASSERT_NE(game::PauseMenu::Main(), nullptr);
  EXPECT_EQ(game::PauseMenu::Main()->settingsPanel.get(), At(kPanel)) << "the same settings, switches and all";

  game::MusicController* controller = game::MusicController::Main();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(controller->menuTrack.asset);
  ASSERT_EQ(controller->zoneTracks.size(), 7u);
  // Clips are compared by address, so two zones sharing one asset would leave fewer than the 8
  // expected: one for the menu and seven for the zones.
  std::set<const engine::MusicClip*> loops{controller->menuTrack.asset.get()};
  for (const auto& track : controller->zoneTracks) {
    ASSERT_TRUE(track.asset) << track.path;
    loops.insert(track.asset.get());
  }
  EXPECT_EQ(loops.size(), 8u) << "a loop of its own for the menus and for each zone";
  EXPECT_TRUE(controller->victorySting.asset && controller->defeatSting.asset);
  EXPECT_EQ(controller->ZoneTrack(7), controller->ZoneTrack(0)) << "zones past the last wrap round";
  // Going below zero wraps as well: -1 gives the last of the seven, index 6, where a bare % in C++
  // would leave -1.
  EXPECT_EQ(controller->ZoneTrack(-1), controller->ZoneTrack(6));
}

TEST_F(MusicTest, ThePlayPicksTheLoopsPlaysTheStingsAndTheMusicPausesWithTheGame) {
  Load();
  game::MusicController* controller = game::MusicController::Main();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(music().track(), controller->menuTrack.asset) << "the start screen plays the menu loop";
  EXPECT_EQ(game::PlayCounter::ValueOf("music.started"), 1);

  game::GameplayManager::Main()->BeginGameplay();
  // Play does not have to begin at once; the loop is only checked after InPlay() says it has.
  ASSERT_TRUE(driver_.StepUntil([] { return game::PauseMenu::InPlay(); }, 3.0f));
  driver_.StepSeconds(2.0f * controller->fadeSeconds + 0.1f);
  EXPECT_EQ(music().track(), controller->ZoneTrack(game::GameplayManager::Main()->GetZoneIndex()));
  EXPECT_FLOAT_EQ(music().volume(), 1.0f) << "faded in";
  // One start for the menu loop and one for the zone loop, so a track restarted along the way
  // would show as a higher count.
  EXPECT_EQ(game::PlayCounter::ValueOf("music.started"), 2);

  // The pause menu and the background both hold the music.
  game::PauseMenu::Main()->Pause();
  // The pause menu's hold on the music is given a frame to reach the player, unlike the pause from
  // the background below, which has to work without one.
  driver_.Step();
  EXPECT_TRUE(music().paused());
  game::PauseMenu::Main()->Resume();
  driver_.Step();
  EXPECT_FALSE(music().paused());
  driver_.world().NotifyApplicationPause(true);
  EXPECT_TRUE(music().paused()) << "at once: the window stops stepping frames";
  driver_.world().NotifyApplicationPause(false);
  game::PauseMenu::Main()->Resume();  // the background opened the menu
  driver_.Step();
  EXPECT_FALSE(music().paused());

  // Losing: the defeat sting, and the music dips under it.
  game::GameplayManager::Main()->Death();
  EXPECT_EQ(game::PlayCounter::ValueOf("music.sting"), 1);
  EXPECT_TRUE(music().stingPlaying());
  driver_.StepSeconds(0.3f);
  // The loop is down to nothing 0.3 seconds after the sting begins.
  EXPECT_FLOAT_EQ(music().volume(), 0.0f);
  // Winning: the victory sting, and the level's end plays the menu loop.
  game::GameplayManager::Main()->Finish();
  EXPECT_EQ(game::PlayCounter::ValueOf("music.sting"), 2);
  driver_.StepSeconds(2.0f * controller->fadeSeconds + 0.1f);
  EXPECT_EQ(music().track(), controller->menuTrack.asset);
  // Menu, zone and menu again make three. The stings have a count of their own and do not add to
  // this one.
  EXPECT_EQ(game::PlayCounter::ValueOf("music.started"), 3);
}

TEST_F(MusicTest, TheMusicFadesAcrossASceneLoadInsteadOfCuttingOff) {
  Load();
  game::GameplayManager::Main()->BeginGameplay();
  ASSERT_TRUE(driver_.StepUntil([] { return game::PauseMenu::InPlay(); }, 3.0f));
  driver_.StepSeconds(2.0f * game::MusicController::Main()->fadeSeconds + 0.1f);
  // Kept from before the load, to recognise the same loop once the scene has been replaced.
  const auto zone = music().track();
  // If the zone used the menu's clip, the checks after the load could not tell a fade from a cut.
  ASSERT_NE(zone, game::MusicController::Main()->menuTrack.asset);

  // Loads the current scene again by its own build index while the game runs, so only the music
  // has reason to carry over.
  engine::SceneLoader::LoadSceneWhileRunning(driver_.world(), driver_.world().settings().buildIndex);
  driver_.Step();
  driver_.Step();
  game::MusicController* controller = game::MusicController::Main();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(music().track(), zone) << "the loop of the level left goes on, fading out";
  EXPECT_EQ(music().next(), controller->menuTrack.asset);
  // Two frames into the change the old loop must still be well above silence; a cut would have
  // dropped it.
  EXPECT_GT(music().level(), 0.5f);
  driver_.StepSeconds(2.0f * controller->fadeSeconds + 0.1f);
  EXPECT_EQ(music().track(), controller->menuTrack.asset);
  EXPECT_FLOAT_EQ(music().volume(), 1.0f);
}

TEST_F(MusicTest, MusicAndSoundSwitchesAreObeyedAtOnceAndSurviveARestart) {
  Load();
  At(kPanel)->SetActive(true);
  EXPECT_EQ(TextOf(kPanel + "/MusicSwitch/Label"), "ON");
  driver_.Step();
  // Shows that there was sound to silence, so the zero after the click is the switch's doing.
  ASSERT_GT(music().volume(), 0.0f);
  On<engine::Button>(kPanel + "/MusicSwitch")->Click();
  On<engine::Button>(kPanel + "/SoundSwitch")->Click();
  EXPECT_EQ(TextOf(kPanel + "/MusicSwitch/Label"), "OFF");
  EXPECT_TRUE(music().muted());
  EXPECT_FLOAT_EQ(music().volume(), 0.0f) << "silent at once";
  EXPECT_FALSE(game::AudioManager::Main()->audioEnabled);
  // Losing normally plays the defeat sting, so the count staying at 0 shows that the switch covers
  // stings as well as loops.
  game::GameplayManager::Main()->Death();
  EXPECT_EQ(game::PlayCounter::ValueOf("music.sting"), 0) << "no sting with the music off";

  // The game closes and starts again on the same save file.
  const std::string save = (folder_ / "save.db").string();
  // The order matters: the scene goes while its services are open, then the services close, shared
  // state is cleared, and only then is the same file opened again.
  driver_.ResetWorld();
  services::Services::Close();
  game::GameApp::ResetSharedState();
  game::GameOptions options;
  options.saveFile = save;
  game::GameApp::OpenServices(options, true);
  // Checked before Load(), so the muting seen after it can only have come from the save.
  EXPECT_FALSE(music().muted()) << "a fresh player";
  Load();
  EXPECT_FALSE(game::MusicController::Main()->musicEnabled);
  EXPECT_TRUE(music().muted());
  EXPECT_FALSE(game::AudioManager::Main()->audioEnabled);
  At(kPanel)->SetActive(true);
  EXPECT_EQ(TextOf(kPanel + "/MusicSwitch/Label"), "OFF");
  EXPECT_EQ(TextOf(kPanel + "/SoundSwitch/Label"), "OFF");

  On<engine::Button>(kPanel + "/MusicSwitch")->Click();
  EXPECT_FALSE(music().muted());
  // Saved as for the other switches: 0 is on, so switching the music back on clears the value.
  EXPECT_EQ(game::SaveLoad::GetInt("MusicSave"), 0);
  EXPECT_EQ(TextOf(kPanel + "/MusicSwitch/Label"), "ON");
}

}  // namespace
}  // namespace integration_test
