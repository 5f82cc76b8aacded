/*
 * Plays one-shot sound effects and keeps the player's sound switch across sessions. Awake stores
 * the singleton, takes the audio source and reads the saved switch; from then on each effect's
 * public method hands its own clip and play counter to the shared PlayOnce, which decides whether
 * anything is heard.
 */
#include "game/gameplay/audio_manager.h"

#include "engine/log/log.h"
#include "game/gameplay/save_load.h"
#include "game/report/play_counter.h"

namespace game {

namespace {
const PlayCounter kGlass{"sound.glass"};
const PlayCounter kPike{"sound.pike"};
const PlayCounter kCoin{"sound.coin"};
const PlayCounter kThrow{"sound.throw"};
const PlayCounter kHit{"sound.hit"};
}  // namespace

void AudioManager::Awake() {
  Singleton<AudioManager>::Store(this);
  audioSource = GetComponent<engine::AudioSource>();
  if (!audioSource) engine::log::Warn("AudioManager on '{}' has no AudioSource; it stays silent", name());
  // A missing key or 0 means on; only an explicit 1 switches sound off.
  if (SaveLoad::GetInt(soundSaveName) == 1) audioEnabled = false;
}

void AudioManager::SetSoundOn(bool on) {
  audioEnabled = on;
  SaveLoad::SetInt(soundSaveName, on ? 0 : 1);
}

void AudioManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("audioEnabled", audioEnabled);
  v.Field("glass", glass);
  v.Field("pike", pike);
  v.Field("coin", coin);
  v.Field("_throw", _throw);
  v.Field("hit", hit);
}

void AudioManager::PlayOnceGlass() { PlayOnce(glass, &kGlass); }
void AudioManager::PlayOncePike() { PlayOnce(pike, &kPike); }
void AudioManager::PlayOnceCoin() { PlayOnce(coin, &kCoin); }
void AudioManager::PlayOnceThrow() { PlayOnce(_throw, &kThrow); }
void AudioManager::PlayOnceHit() { PlayOnce(hit, &kHit); }

void AudioManager::PlayOnce(const engine::AssetRef<engine::AudioClip>& clip, const PlayCounter* played) {
  // Switched-off sound, a missing clip and a missing source all return before Add, so the counters
  // hold sounds handed to the source, not requests.
  if (!audioEnabled || !clip) return;
  engine::AudioSource* source = audioSource.get();
  if (!source) return;
  source->PlayOneShot(clip.asset);
  played->Add();
}

}  // namespace game
