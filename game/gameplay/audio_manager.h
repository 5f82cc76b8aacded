#pragma once
// AudioManager: the one-shot sound player used by the weapons, coins and
// glass. Each effect overlaps whatever is already playing; nothing plays
// while `audioEnabled` is off or when the effect's clip is missing.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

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
  engine::AssetRef<engine::AudioClip> glass, pike, coin, _throw, hit;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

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
