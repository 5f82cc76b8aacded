#include "engine/audio/music_player.h"

#include "engine/audio/audio_device.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Moves `value` towards `target` by dt / seconds of the full range; at once when seconds is 0.
float Approach(float value, float target, float dt, float seconds) {
  if (seconds <= 0.0f) return target;
  const float step = dt / seconds;
  const float moved = value < target ? std::min(target, value + step) : std::max(target, value - step);
  // Frames that add up to the fade's length end it, rounding or not.
  return std::fabs(moved - target) < 1e-4f ? target : moved;
}

float Sane(float seconds) { return std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f; }
}  // namespace

MusicPlayer& MusicPlayer::Main() {
  // Never destroyed: the mixer may already be gone when statics are.
  static MusicPlayer* player = new MusicPlayer();
  return *player;
}

void MusicPlayer::Play(std::shared_ptr<MusicClip> track, float fadeSeconds) {
  fadeSeconds_ = Sane(fadeSeconds);
  if (track && track == track_) {
    next_.reset();
    return;
  }
  if (!track_) {
    if (track) Begin(std::move(track));
    return;
  }
  // Wait for the track that plays to fade out; null only fades out.
  next_ = std::move(track);
  stopping_ = !next_;
}

void MusicPlayer::Begin(std::shared_ptr<MusicClip> track) {
  track_ = std::move(track);
  next_.reset();
  stopping_ = false;
  level_ = 0.0f;
  ++tracksStarted_;
  StartStream();
  // A track asked for with no fade starts at full volume.
  if (fadeSeconds_ <= 0.0f) level_ = 1.0f;
  ApplyVolume();
}

void MusicPlayer::StartStream() {
  // The track it replaces stops, even when the new one turns out silent.
  if (AudioDevice::available() && streamGeneration_ == AudioDevice::generation()) Mix_HaltMusic();
  streamGeneration_ = 0;
  if (!track_ || !AudioDevice::Open()) return;
  Mix_Music* stream = track_->Stream();
  if (!stream) return;
  Mix_VolumeMusic(0);
  if (Mix_PlayMusic(stream, -1) != 0) return;
  if (paused_) Mix_PauseMusic();
  streamGeneration_ = AudioDevice::generation();
}

void MusicPlayer::PlaySting(std::shared_ptr<MusicClip> sting, float holdSeconds) {
  if (!sting) return;
  ++stingsPlayed_;
  stingLeft_ = std::max(Sane(holdSeconds), 0.01f);
  sting_ = std::move(sting);
  stingChannel_ = -1;
  if (muted_ || !AudioDevice::Open()) return;
  if (Mix_Chunk* chunk = sting_->Chunk()) {
    stingChannel_ = Mix_PlayChannel(-1, chunk, 0);
    if (stingChannel_ >= 0) {
      Mix_Volume(stingChannel_, static_cast<int>(std::lround(mix_ * MIX_MAX_VOLUME)));
      if (paused_) Mix_Pause(stingChannel_);
    }
  }
}

void MusicPlayer::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (!AudioDevice::available()) return;
  if (streamGeneration_ == AudioDevice::generation()) paused ? Mix_PauseMusic() : Mix_ResumeMusic();
  if (stingChannel_ >= 0 && sting_ && Mix_GetChunk(stingChannel_) == sting_->Chunk())
    paused ? Mix_Pause(stingChannel_) : Mix_Resume(stingChannel_);
}

void MusicPlayer::SetMuted(bool muted) {
  muted_ = muted;
  if (muted && AudioDevice::available() && stingChannel_ >= 0 && sting_ &&
      Mix_GetChunk(stingChannel_) == sting_->Chunk())
    Mix_HaltChannel(stingChannel_);
  ApplyVolume();
}

void MusicPlayer::SetMixVolume(float volume) {
  mix_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  ApplyVolume();
}

void MusicPlayer::Update(float dt) {
  if (paused_) return;
  dt = Sane(dt);
  if (stingLeft_ > 0.0f) stingLeft_ = Approach(stingLeft_, 0.0f, dt, 1.0f);
  // Down fast under a sting, back up at the pace of the fades.
  const bool dipped = stingLeft_ > 0.0f;
  duck_ = Approach(duck_, dipped ? 0.0f : 1.0f, dt, dipped ? kDuckSeconds : std::max(fadeSeconds_, kDuckSeconds));

  if (track_ && (next_ || stopping_)) {
    level_ = Approach(level_, 0.0f, dt, fadeSeconds_);
    if (level_ <= 0.0f) {
      if (next_) {
        Begin(std::move(next_));
      } else {
        track_.reset();
        stopping_ = false;
        if (AudioDevice::available() && streamGeneration_ == AudioDevice::generation()) Mix_HaltMusic();
        streamGeneration_ = 0;
      }
    }
  } else if (track_) {
    level_ = Approach(level_, 1.0f, dt, fadeSeconds_);
    // The device was opened again since the stream started (or only now): start it afresh.
    if (AudioDevice::available() && streamGeneration_ != AudioDevice::generation()) StartStream();
  }
  ApplyVolume();
}

void MusicPlayer::ApplyVolume() {
  if (!AudioDevice::available() || streamGeneration_ != AudioDevice::generation()) return;
  Mix_VolumeMusic(static_cast<int>(std::lround(volume() * mix_ * MIX_MAX_VOLUME)));
}

void MusicPlayer::Reset() {
  if (AudioDevice::available()) {
    if (streamGeneration_ == AudioDevice::generation()) Mix_HaltMusic();
    if (stingChannel_ >= 0 && sting_ && Mix_GetChunk(stingChannel_) == sting_->Chunk()) Mix_HaltChannel(stingChannel_);
  }
  track_.reset();
  next_.reset();
  sting_.reset();
  level_ = 0.0f;
  duck_ = mix_ = 1.0f;
  fadeSeconds_ = stingLeft_ = 0.0f;
  paused_ = muted_ = stopping_ = false;
  tracksStarted_ = stingsPlayed_ = 0;
  stingChannel_ = -1;
  streamGeneration_ = 0;
}

}  // namespace engine
