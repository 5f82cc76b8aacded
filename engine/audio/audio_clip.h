#pragma once
// A sound loaded from a WAV file. Loading needs no sound device; the samples
// are converted to the device's format the first time the clip plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // nullptr with the reason in `error` when the file is missing or not a WAV.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string* error);

  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

  // The samples in the device's format; null when the device is silent.
  Mix_Chunk* Chunk();

 private:
  AudioClip() = default;
  void ReleaseChunk();
  std::string name_;
  float length_ = 0;
  int frequency_ = 0, channels_ = 0;
  unsigned short format_ = 0;
  std::vector<uint8_t> samples_;    // as in the file
  std::vector<uint8_t> converted_;  // in the device's format
  Mix_Chunk* chunk_ = nullptr;
  unsigned generation_ = 0;
};

}  // namespace engine
