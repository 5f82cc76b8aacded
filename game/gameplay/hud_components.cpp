/*
 * Fills engine-wide registries that outlast the call, and keeps no state of its own. Component
 * types go in first, then the member functions that content can reach by a text name, then a
 * loader that turns a .wav file into an audio clip. The loader is a callback: it runs when a clip
 * is loaded, not during registration, and hands failures back through the error list it is given.
 */
#include "game/gameplay/hud_components.h"

#include "engine/actions/action_list.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/component_registry.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/charge_gauge.h"
#include "game/gameplay/fall_controller.h"
#include "game/gameplay/information_controller.h"
#include "game/gameplay/music_controller.h"
#include "game/gameplay/pause_menu.h"
#include "game/gameplay/power_up_tutorial.h"
#include "game/gameplay/refused_tap_toast.h"
#include "game/gameplay/settings_manager.h"
#include "game/gameplay/tutorial_power_up_controller.h"
#include "game/gameplay/victory_summary.h"

namespace game {

void RegisterHudComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;

  ComponentRegistry::Register<InformationController>();
  ComponentRegistry::Register<SettingsManager>();
  ComponentRegistry::Register<AudioManager>();
  ComponentRegistry::Register<TutorialPowerUpController>();
  ComponentRegistry::Register<PowerUpTutorial>();
  ComponentRegistry::Register<FallController>();
  ComponentRegistry::Register<ChargeGauge>();
  ComponentRegistry::Register<VictorySummary>();
  ComponentRegistry::Register<RefusedTapToast>();
  ComponentRegistry::Register<PauseMenu>();
  ComponentRegistry::Register<MusicController>();

  // The quoted text is the key content binds to, separate from the C++ name. Renaming a method
  // here still compiles with the old text, but changing the text breaks content that uses it.
  MethodRegistry::Add<InformationController>("Set", &InformationController::Set);
  MethodRegistry::Add<PauseMenu>("Pause", &PauseMenu::Pause);
  MethodRegistry::Add<PauseMenu>("Resume", &PauseMenu::Resume);
  MethodRegistry::Add<PauseMenu>("Restart", &PauseMenu::Restart);
  MethodRegistry::Add<PauseMenu>("OpenSettings", &PauseMenu::OpenSettings);
  MethodRegistry::Add<SettingsManager>("SetHaptics", &SettingsManager::SetHaptics);
  MethodRegistry::Add<SettingsManager>("SetSound", &SettingsManager::SetSound);
  MethodRegistry::Add<SettingsManager>("SetMusic", &SettingsManager::SetMusic);
  MethodRegistry::Add<AudioManager>("PlayOnceGlass", &AudioManager::PlayOnceGlass);
  MethodRegistry::Add<AudioManager>("PlayOncePike", &AudioManager::PlayOncePike);
  MethodRegistry::Add<AudioManager>("PlayOnceCoin", &AudioManager::PlayOnceCoin);
  MethodRegistry::Add<AudioManager>("PlayOnceThrow", &AudioManager::PlayOnceThrow);
  MethodRegistry::Add<AudioManager>("PlayOnceHit", &AudioManager::PlayOnceHit);
  MethodRegistry::Add<TutorialPowerUpController>("Activate", &TutorialPowerUpController::Activate);

  // Keeps a loader already registered for audio clips, so a repeated call does not register a
  // second one.
  if (!engine::Resources::HasLoader(engine::AssetTypeOf<engine::AudioClip>())) {
    engine::Resources::RegisterLoader<engine::AudioClip>(
        "sound clip", ".wav",
        [](const std::filesystem::path& file, const std::string&, engine::LoadErrors& errors) {
          std::string why;
          auto clip = engine::AudioClip::LoadWav(file.string(), &why);
          // A failed load returns the null clip and records one error under the file's path. The
          // general wording is used when LoadWav gave no reason, so the entry is never blank.
          if (!clip) errors.Add(file.string(), "", why.empty() ? "expected a WAV sound" : why);
          return clip;
        });
  }
}

}  // namespace game
