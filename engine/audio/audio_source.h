#pragma once
// Plays clips on its object. PlayOneShot starts a clip on a free mixer
// channel, overlapping whatever is already playing (coins, glass, hits);
// Play plays the source's own clip, restarting it. Without a sound device
// both are silent no-ops that still count what was asked for.
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

#include <memory>

namespace engine {

class AudioSource final : public Component {
  ENGINE_COMPONENT(AudioSource)

 public:
  AssetRef<AudioClip> clip;
  float volume = 1.0f;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  void Play();
  void Stop();
  bool isPlaying() const;

  // How many one-shots were asked for on this source (played or silent).
  int oneShotCount() const { return oneShots_; }
  const std::shared_ptr<AudioClip>& lastOneShot() const { return lastOneShot_; }

  void Awake() override;
  void OnDisable() override { Stop(); }
  void VisitFields(FieldVisitor& v) override;

 private:
  static int Volume(float v);
  int channel_ = -1;  // of Play()
  int oneShots_ = 0;
  std::shared_ptr<AudioClip> lastOneShot_;
};

}  // namespace engine
