#pragma once
// AudioManager: the one-shot sound player used by the weapons, coins and
// glass. Each effect overlaps whatever is already playing; nothing plays
// while `audioEnabled` is off or when the effect's clip is missing. The
// player's sound switch is saved ("SoundSave": 0 on, 1 off) and read when
// the manager is created; SetSoundOn obeys it at once and saves it.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

#include <string>

namespace game {
class PlayCounter;
}  // namespace game

namespace game {

class AudioManager : public engine::Behaviour {
  ENGINE_COMPONENT(AudioManager)

 public:
  static AudioManager* Main() { return Singleton<AudioManager>::Main(); }

  engine::Ref<engine::AudioSource> audioSource;  // run time: this object's source, taken at creation
  bool audioEnabled = true;
  const std::string soundSaveName = "SoundSave";
  engine::AssetRef<engine::AudioClip> glass, pike, coin, _throw, hit;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  void SetSoundOn(bool on);

  void PlayOnceGlass();
  void PlayOncePike();
  void PlayOnceCoin();
  void PlayOnceThrow();
  void PlayOnceHit();

 private:
  // Plays the clip and counts it as played ("sound.<effect>" in the play report).
  void PlayOnce(const engine::AssetRef<engine::AudioClip>& clip, const PlayCounter* played);
};

}  // namespace game
