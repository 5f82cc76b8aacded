/*
 * Reads a WAV into memory as raw bytes in the file's own format, and converts them when Chunk is
 * called. The mixer chunk is reused until AudioDevice reports another generation, and is then
 * built again from samples_. It points into converted_, so that buffer must stay unchanged while
 * the chunk is in use.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <filesystem>

namespace engine {

AudioClip::~AudioClip() { ReleaseChunk(); }

void AudioClip::ReleaseChunk() {
  // Chunks made by Mix_QuickLoad_RAW borrow our buffer; freeing the chunk
  // leaves the buffer alone.
  if (chunk_ && generation_ == AudioDevice::generation() && AudioDevice::available()) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
    if (error) *error = path + ": cannot read WAV (" + SDL_GetError() + ")";
    return nullptr;
  }
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::filesystem::path(path).stem().string();
  clip->samples_.assign(buffer, buffer + length);
  SDL_FreeWAV(buffer);
  clip->frequency_ = spec.freq;
  clip->channels_ = spec.channels;
  clip->format_ = spec.format;
  // Bytes for one sample on every channel: 16-bit stereo gives 16 / 8 * 2 = 4, so 176400 bytes are
  // 44100 frames, or 1 second at 44100 Hz.
  const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * std::max<int>(1, spec.channels);
  clip->length_ = spec.freq > 0 ? static_cast<float>(length / static_cast<Uint32>(frameBytes)) / static_cast<float>(spec.freq) : 0.0f;
  return clip;
}

Mix_Chunk* AudioClip::Chunk() {
  if (!AudioDevice::available()) return nullptr;
  if (chunk_ && generation_ == AudioDevice::generation()) return chunk_;
  chunk_ = nullptr;
  // If a step below fails, chunk_ stays null and the next call tries again.
  generation_ = AudioDevice::generation();
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format_, static_cast<Uint8>(channels_), frequency_, AudioDevice::format(),
                        static_cast<Uint8>(AudioDevice::channels()), AudioDevice::frequency()) < 0)
    return nullptr;
  cvt.len = static_cast<int>(samples_.size());
  // SDL converts in place and may need len_mult times the input: 1000 bytes with a factor of 2
  // take 2000, cut to len_cvt afterwards.
  converted_.assign(static_cast<size_t>(cvt.len) * static_cast<size_t>(std::max(1, cvt.len_mult)), 0);
  std::copy(samples_.begin(), samples_.end(), converted_.begin());
  if (cvt.needed) {
    cvt.buf = converted_.data();
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    converted_.resize(static_cast<size_t>(cvt.len_cvt));
  }
  chunk_ = Mix_QuickLoad_RAW(converted_.data(), static_cast<Uint32>(converted_.size()));
  return chunk_;
}

}  // namespace engine
