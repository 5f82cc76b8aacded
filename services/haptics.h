#pragma once
// Haptic feedback: one short effect of a kind.
#include <cstdint>

namespace services {

enum class HapticType : int32_t {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};
inline constexpr int kHapticTypeCount = 10;
const char* ToString(HapticType type);

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Play(HapticType type) = 0;
};

}  // namespace services
