#pragma once
// The game's one music channel: a looping track that fades out before the
// next fades in, short stings over it (the music dips while a sting plays),
// pausing with the game, and a mute for the player's music switch. It keeps
// playing across scene loads, so whoever owns the scene only says which track
// it wants. The fading runs on the seconds given to Update, so it can be
// driven by any clock (real frames, or a test's). Without a sound device
// every call still moves the state along and makes no sound.
#include "engine/audio/music_clip.h"

#include <memory>

namespace engine {

class MusicPlayer {
 public:
  // How fast the music dips under a sting, in seconds.
  static constexpr float kDuckSeconds = 0.15f;

  // The player of the game's music.
  static MusicPlayer& Main();

  MusicPlayer() = default;
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Loops `track`: what plays now fades out over `fadeSeconds`, then the new
  // track fades in over the same time. Asking for the track already playing
  // keeps it going (bringing it back if it was fading out); null fades out.
  void Play(std::shared_ptr<MusicClip> track, float fadeSeconds);
  void Stop(float fadeSeconds) { Play(nullptr, fadeSeconds); }
  // Plays `sting` once; the music dips out for `holdSeconds` (about the
  // sting's length) and then comes back.
  void PlaySting(std::shared_ptr<MusicClip> sting, float holdSeconds);
  // While paused nothing moves on: the stream, the sting and the fades wait.
  void SetPaused(bool paused);
  // Muted music goes on silently, so unmuting picks it up where it would be.
  void SetMuted(bool muted);
  // How loud the music is against the sound effects, 0..1 (1 by default);
  // scales what reaches the mixer, not the fades.
  void SetMixVolume(float volume);
  float mixVolume() const { return mix_; }
  void Update(float realDeltaSeconds);
  // Silence and an empty state (tests, shutting down).
  void Reset();

  // The track being heard (or faded in or out), and the one waiting for it to fade out.
  const std::shared_ptr<MusicClip>& track() const { return track_; }
  const std::shared_ptr<MusicClip>& next() const { return next_; }
  // The fade level of the track, 0..1, and what reaches the mixer: the fade
  // level, less the dip under a sting, nothing while muted.
  float level() const { return level_; }
  float volume() const { return muted_ ? 0.0f : level_ * duck_; }
  bool paused() const { return paused_; }
  bool muted() const { return muted_; }
  bool stingPlaying() const { return stingLeft_ > 0.0f; }
  // Tracks begun (each fade-in of a new track) and stings played, with or without sound.
  int tracksStarted() const { return tracksStarted_; }
  int stingsPlayed() const { return stingsPlayed_; }

 private:
  void Begin(std::shared_ptr<MusicClip> track);
  void StartStream();
  void ApplyVolume();

  std::shared_ptr<MusicClip> track_, next_, sting_;
  float level_ = 0.0f, duck_ = 1.0f, mix_ = 1.0f;
  float fadeSeconds_ = 0.0f;
  float stingLeft_ = 0.0f;
  bool paused_ = false, muted_ = false;
  bool stopping_ = false;  // fading out to silence
  int tracksStarted_ = 0, stingsPlayed_ = 0;
  int stingChannel_ = -1;
  unsigned streamGeneration_ = 0;  // of the device the stream was started on; 0: none
};

}  // namespace engine
