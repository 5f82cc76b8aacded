#pragma once
// A piece of music from an OGG (or WAV) file. The file's bytes are read at
// load, with no sound device needed; they are decoded as a stream for loops
// and as a whole for short stings, the first time either is played.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MusicClip {
 public:
  ~MusicClip();
  MusicClip(const MusicClip&) = delete;
  MusicClip& operator=(const MusicClip&) = delete;

  // nullptr with the reason in `error` when the file is missing or empty. A
  // file that is there but does not decode is found out when it first plays
  // (logged once, and silent).
  static std::shared_ptr<MusicClip> Load(const std::string& path, std::string* error);
  // A clip of these bytes, for tests.
  static std::shared_ptr<MusicClip> FromBytes(std::string name, std::vector<uint8_t> bytes);

  const std::string& name() const { return name_; }
  size_t byteCount() const { return bytes_.size(); }

  // The clip as a stream for the music channel, and decoded whole for a
  // mixer channel; null when the device is silent or the bytes do not decode.
  Mix_Music* Stream();
  Mix_Chunk* Chunk();

 private:
  MusicClip() = default;
  void Release();
  void FollowDevice();
  std::string name_;
  std::vector<uint8_t> bytes_;
  Mix_Music* stream_ = nullptr;
  Mix_Chunk* chunk_ = nullptr;
  unsigned generation_ = 0;
  bool failed_ = false;  // logged once per device generation
};

}  // namespace engine
