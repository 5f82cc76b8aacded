#include "engine/audio/music_clip.h"

#include "engine/audio/audio_device.h"
#include "engine/log/log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

MusicClip::~MusicClip() { Release(); }

void MusicClip::Release() {
  // Only a live device of the generation that made them may free them; after
  // a close the mixer has already let them go.
  if (generation_ == AudioDevice::generation() && AudioDevice::available()) {
    if (stream_) Mix_FreeMusic(stream_);
    if (chunk_) Mix_FreeChunk(chunk_);
  }
  stream_ = nullptr;
  chunk_ = nullptr;
}

void MusicClip::FollowDevice() {
  // A reopened device has dropped what the old one decoded: decode again.
  if (generation_ == AudioDevice::generation()) return;
  stream_ = nullptr;
  chunk_ = nullptr;
  failed_ = false;
  generation_ = AudioDevice::generation();
}

std::shared_ptr<MusicClip> MusicClip::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) bytes.clear();
  if (bytes.empty()) {
    if (error) *error = path + ": missing or empty music file";
    return nullptr;
  }
  return FromBytes(std::filesystem::path(path).stem().string(), std::move(bytes));
}

std::shared_ptr<MusicClip> MusicClip::FromBytes(std::string name, std::vector<uint8_t> bytes) {
  auto clip = std::shared_ptr<MusicClip>(new MusicClip());
  clip->name_ = std::move(name);
  clip->bytes_ = std::move(bytes);
  return clip;
}

Mix_Music* MusicClip::Stream() {
  if (!AudioDevice::available()) return nullptr;
  FollowDevice();
  if (!stream_ && !failed_) {
    // The stream reads from our bytes as it plays; they live as long as the clip.
    stream_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())), 1);
    if (!stream_) {
      failed_ = true;
      log::Warn("music: '{}' does not decode ({}); it stays silent", name_, Mix_GetError());
    }
  }
  return stream_;
}

Mix_Chunk* MusicClip::Chunk() {
  if (!AudioDevice::available()) return nullptr;
  FollowDevice();
  if (!chunk_ && !failed_) {
    chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size())), 1);
    if (!chunk_) {
      failed_ = true;
      log::Warn("music: '{}' does not decode ({}); it stays silent", name_, Mix_GetError());
    }
  }
  return chunk_;
}

}  // namespace engine
