/*
 * Opens SDL2_mixer on demand and keeps the outcome in one process-wide state, so a failed attempt
 * is not repeated until Close forgets it. Open, StaySilent and Close change that state; the other
 * calls only read it. The generation number lets holders of decoded sound notice that the device
 * it was made for has gone.
 */
#include "engine/audio/audio_device.h"

#include "engine/log/log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <utility>

namespace engine {

namespace {
struct State {
  bool tried = false, open = false, silent = false;
  std::string reason;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  unsigned generation = 0;
} gAudio;
}  // namespace

bool AudioDevice::Open() {
  if (gAudio.tried) return gAudio.open;
  gAudio.tried = true;
  ++gAudio.generation;
  if (gAudio.silent) {
    log::Info("audio: {}; the game plays silently", gAudio.reason);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    gAudio.reason = std::string("no audio driver: ") + SDL_GetError();
  } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    gAudio.reason = std::string("no sound device: ") + Mix_GetError();
    // The subsystem did start on this path, so it is shut again; the branch above has nothing to
    // undo.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    Mix_AllocateChannels(kChannels);
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    // The device may not grant exactly what was asked for, so the real format is read back.
    Mix_QuerySpec(&freq, &fmt, &chans);
    gAudio.frequency = freq;
    gAudio.format = fmt;
    gAudio.channels = chans;
    gAudio.open = true;
    gAudio.reason.clear();
    log::Info("audio: {} Hz, {} channels, driver {}", freq, chans, SDL_GetCurrentAudioDriver());
    return true;
  }
  log::Warn("audio: {}; the game plays silently", gAudio.reason);
  return false;
}

bool AudioDevice::available() { return gAudio.open; }
const std::string& AudioDevice::silentReason() { return gAudio.reason; }

void AudioDevice::StaySilent(std::string reason) {
  // Close comes first because it clears the silent flag and would undo the line below.
  Close();
  gAudio.silent = true;
  gAudio.reason = std::move(reason);
}

void AudioDevice::Close() {
  if (gAudio.open) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  gAudio.tried = gAudio.open = gAudio.silent = false;
  // From 0, Open makes this 1, Close 2 and the next Open 3, so two openings never share a number.
  ++gAudio.generation;
}

int AudioDevice::frequency() { return gAudio.frequency; }
unsigned short AudioDevice::format() { return gAudio.format; }
int AudioDevice::channels() { return gAudio.channels; }
unsigned AudioDevice::generation() { return gAudio.generation; }

int AudioDevice::PlayingCount() { return gAudio.open ? Mix_Playing(-1) : 0; }

}  // namespace engine
