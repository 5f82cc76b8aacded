/*
 * Turns haptic kinds into rumble effects on the first SDL haptic device that supports them, and
 * keeps a record of the requests. The constructor looks for that device once; without one, device_
 * stays null and Play stops after recording. RumbleFor holds the strength and length for each
 * kind, and the destructor gives back just what the constructor acquired.
 */
#include "services/sdl_haptics.h"

#include "engine/log/log.h"

#include <SDL.h>

namespace services {

const char* ToString(HapticType type) {
  static constexpr const char* kNames[kHapticTypeCount] = {
      "Selection",   "Success",     "Warning",     "Failure",    "LightImpact",
      "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact", "None"};
  // Checked as a number because a cast can produce a value outside the enum; that gives "?"
  // instead of an index past the table.
  int i = static_cast<int>(type);
  return i >= 0 && i < kHapticTypeCount ? kNames[i] : "?";
}

SdlHaptics::Rumble SdlHaptics::RumbleFor(HapticType type) {
  switch (type) {
    case HapticType::Selection: return {0.2f, 10};
    case HapticType::Success: return {0.5f, 40};
    case HapticType::Warning: return {0.6f, 60};
    case HapticType::Failure: return {0.8f, 80};
    case HapticType::LightImpact: return {0.3f, 15};
    case HapticType::MediumImpact: return {0.5f, 25};
    case HapticType::HeavyImpact: return {0.8f, 35};
    case HapticType::RigidImpact: return {1.0f, 20};
    case HapticType::SoftImpact: return {0.4f, 40};
    case HapticType::None: return {0.0f, 0};
  }
  return {0.0f, 0};
}

SdlHaptics::SdlHaptics(bool useDevice) {
  if (!useDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    engine::log::Info("Haptics: no haptic subsystem ({}); haptics are recorded only",
                      SDL_GetError());
    return;
  }
  ownsSubsystem_ = true;
  for (int i = 0; i < SDL_NumHaptics() && device_ == nullptr; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h == nullptr) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      device_ = h;
      engine::log::Info("Haptics: using '{}'", SDL_HapticName(i) ? SDL_HapticName(i) : "device");
    } else {
      SDL_HapticClose(h);
    }
  }
}

SdlHaptics::~SdlHaptics() {
  // The device closes before its subsystem, which is released only if this object started it.
  if (device_ != nullptr) SDL_HapticClose(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

// At 4096 entries the oldest 2048 go in one erase, so the next record makes 2049 and the shifting
// is paid once in 2048 calls.
void SdlHaptics::Play(HapticType type) {
  // A long session taps thousands of times; the record keeps the recent ones.
  if (played_.size() >= 4096) played_.erase(played_.begin(), played_.begin() + 2048);
  played_.push_back(type);
  if (device_ == nullptr) return;
  Rumble r = RumbleFor(type);
  if (r.milliseconds == 0) return;
  if (SDL_HapticRumblePlay(device_, r.strength, r.milliseconds) != 0)
    engine::log::Debug("Haptics: rumble failed ({})", SDL_GetError());
}

}  // namespace services
