#include "game/gameplay/audio_manager.h"

#include "engine/log/log.h"

namespace game {

void AudioManager::Awake() {
  Singleton<AudioManager>::Store(this);
  audioSource = GetComponent<engine::AudioSource>();
  if (!audioSource) engine::log::Warn("AudioManager on '{}' has no AudioSource; it stays silent", name());
}

void AudioManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("audioEnabled", audioEnabled);
  v.Field("glass", glass);
  v.Field("pike", pike);
  v.Field("coin", coin);
  v.Field("_throw", _throw);
  v.Field("hit", hit);
}

void AudioManager::PlayOnce(const engine::AssetRef<engine::AudioClip>& clip) {
  if (!audioEnabled || !clip) return;
  if (engine::AudioSource* source = audioSource.get()) source->PlayOneShot(clip.asset);
}

}  // namespace game
