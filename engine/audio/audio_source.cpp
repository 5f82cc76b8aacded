/*
 * Plays clips on mixer channels: a one-shot takes a free channel and is then left alone, while
 * Play remembers its channel for Stop and isPlaying. The mixer reuses channels, so those two first
 * check that the channel still holds this clip's chunk.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_device.h"
#include "engine/math/math.h"

#include <SDL2/SDL_mixer.h>

namespace engine {

int AudioSource::Volume(float v) {
  // A non-finite volume counts as 0, as lround has no usable result for it.
  return static_cast<int>(std::lround(Clamp01(std::isfinite(v) ? v : 0.0f) * MIX_MAX_VOLUME));
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c) return;
  ++oneShots_;
  lastOneShot_ = c;
  if (mute || !AudioDevice::Open()) return;
  Mix_Chunk* chunk = c->Chunk();
  if (!chunk) return;
  const int ch = Mix_PlayChannel(-1, chunk, 0);
  // The mixer picks the channel, so its volume can be set only after the start; -1 means none was
  // free.
  if (ch >= 0) Mix_Volume(ch, Volume(volume * volumeScale));
}

void AudioSource::Play() {
  if (!clip.asset || !AudioDevice::Open()) return;
  Stop();
  Mix_Chunk* chunk = clip.asset->Chunk();
  if (!chunk) return;
  channel_ = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  // A muted Play still runs, at volume 0, whereas a muted one-shot never starts.
  if (channel_ >= 0) Mix_Volume(channel_, mute ? 0 : Volume(volume));
}

void AudioSource::Stop() {
  if (channel_ >= 0 && AudioDevice::available() && clip.asset && Mix_GetChunk(channel_) == clip.asset->Chunk())
    Mix_HaltChannel(channel_);
  channel_ = -1;
}

bool AudioSource::isPlaying() const {
  return channel_ >= 0 && AudioDevice::available() && clip.asset && Mix_Playing(channel_) &&
         Mix_GetChunk(channel_) == clip.asset->Chunk();
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::VisitFields(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("volume", volume);
  v.Field("mute", mute);
  v.Field("loop", loop);
  v.Field("playOnAwake", playOnAwake);
}

}  // namespace engine
