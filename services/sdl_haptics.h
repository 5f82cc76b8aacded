#pragma once
// Haptics through SDL's haptic device (a rumble effect sized per kind) when
// the machine has one; every request is also recorded, which is all that
// happens without a device (tests, most desktops).
#include "services/haptics.h"

#include <vector>

struct _SDL_Haptic;

namespace services {

class SdlHaptics final : public Haptics {
 public:
  // With useDevice false no device is looked for at all.
  explicit SdlHaptics(bool useDevice = true);
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void Play(HapticType type) override;

  bool hasDevice() const { return device_ != nullptr; }
  const std::vector<HapticType>& Played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

  // Rumble strength (0..1) and length for a kind; None is silent.
  struct Rumble {
    float strength;
    uint32_t milliseconds;
  };
  static Rumble RumbleFor(HapticType type);

 private:
  _SDL_Haptic* device_ = nullptr;
  bool ownsSubsystem_ = false;
  std::vector<HapticType> played_;
};

}  // namespace services
