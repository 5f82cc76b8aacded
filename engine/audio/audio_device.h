#pragma once
// The sound output, opened once on first use through SDL2_mixer. A machine
// with no sound device (a server, CI) gets a silent device: every play call
// still works and simply makes no sound.
#include <string>

struct Mix_Chunk;

namespace engine {

class AudioDevice {
 public:
  static constexpr int kChannels = 32;

  // Opens the device if that has not been tried yet; true when sound plays.
  static bool Open();
  static bool available();
  // Why the device is silent (empty when it plays).
  static const std::string& silentReason();
  // Keeps the device shut with this reason: for a run nobody hears (headless, many times faster
  // than real time), where a device would only mix on a thread of its own. Close lifts it.
  static void StaySilent(std::string reason);
  // Closes it; the next Open tries again (tests switch drivers this way).
  static void Close();

  // The output format, for converting clips.
  static int frequency();
  static unsigned short format();
  static int channels();
  // Changes whenever the device is reopened: converted clips are redone.
  static unsigned generation();

  // Mixer channels busy now (0 when silent).
  static int PlayingCount();
};

}  // namespace engine
