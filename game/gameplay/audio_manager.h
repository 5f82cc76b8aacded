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

class AudioManager : public engine::Behaviour {
  ENGINE_COMPONENT(AudioManager)

 public:
  static AudioManager* Main() { return Singleton<AudioManager>::Main(); }

  engine::Ref<engine::AudioSource> audioSource;  // run time: this object's source, taken at creation
  bool audioEnabled = true;
  engine::AssetRef<engine::AudioClip> glass, pike, coin, _throw, hit;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  void PlayOnceGlass() { PlayOnce(glass); }
  void PlayOncePike() { PlayOnce(pike); }
  void PlayOnceCoin() { PlayOnce(coin); }
  void PlayOnceThrow() { PlayOnce(_throw); }
  void PlayOnceHit() { PlayOnce(hit); }

 private:
  void PlayOnce(const engine::AssetRef<engine::AudioClip>& clip);
};

}  // namespace game
