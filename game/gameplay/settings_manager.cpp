/*
 * Backs the three on/off switches of the settings screen. No state is kept here: each handler
 * flips the value at its owner, then ShowSwitches redraws all three from the owners, just as
 * OnEnable does. Haptics is a static on GameplayManager and is saved here, while sound and music
 * are handed to their own components.
 */
#include "game/gameplay/settings_manager.h"

#include "engine/log/log.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/music_controller.h"
#include "game/gameplay/save_load.h"

namespace game {

namespace {
void ShowSwitch(const engine::Ref<engine::GameObject>& mark, const engine::Ref<engine::Text>& state, bool on) {
  if (engine::GameObject* m = mark.get()) m->SetActive(on);
  if (engine::Text* label = state.get()) label->text = on ? "ON" : "OFF";
}

// Without an AudioManager the switch reads OFF.
bool SoundOn() {
  const AudioManager* audio = AudioManager::Main();
  return audio && audio->audioEnabled;
}

bool MusicOn() {
  const MusicController* music = MusicController::Main();
  return music && music->musicEnabled;
}
}  // namespace

void SettingsManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("toggle", toggle);
  v.Field("hapticsState", hapticsState);
  v.Field("soundToggle", soundToggle);
  v.Field("soundState", soundState);
  v.Field("musicToggle", musicToggle);
  v.Field("musicState", musicState);
}

void SettingsManager::OnEnable() { ShowSwitches(); }

void SettingsManager::ShowSwitches() {
  ShowSwitch(toggle, hapticsState, GameplayManager::HapticsEnabled);
  ShowSwitch(soundToggle, soundState, SoundOn());
  ShowSwitch(musicToggle, musicState, MusicOn());
}

void SettingsManager::SetHaptics() {
  GameplayManager::HapticsEnabled = !GameplayManager::HapticsEnabled;
  ShowSwitches();
  engine::log::Debug("Haptics {}", GameplayManager::HapticsEnabled ? "True" : "False");
  // Stored inverted, so the 0 that SaveLoad::GetInt gives for a missing key stands for haptics on.
  SaveLoad::SetInt("HapticSave", GameplayManager::HapticsEnabled ? 0 : 1);
}

void SettingsManager::SetSound() {
  AudioManager* audio = AudioManager::Main();
  if (!audio) {
    engine::log::Warn("SettingsManager: no AudioManager in the scene; the sound switch does nothing");
    return;
  }
  audio->SetSoundOn(!audio->audioEnabled);
  // Has to follow SetSoundOn, because the redraw reads audioEnabled back instead of being told the
  // new value.
  ShowSwitches();
  engine::log::Debug("Sound {}", audio->audioEnabled ? "on" : "off");
}

void SettingsManager::SetMusic() {
  MusicController* music = MusicController::Main();
  if (!music) {
    engine::log::Warn("SettingsManager: no MusicController in the scene; the music switch does nothing");
    return;
  }
  music->SetMusicOn(!music->musicEnabled);
  ShowSwitches();
  // Reads the component again, so the log gives the state it took up rather than the one asked
  // for.
  engine::log::Debug("Music {}", music->musicEnabled ? "on" : "off");
}

}  // namespace game
