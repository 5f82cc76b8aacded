#pragma once
// A small seedable random source (xoshiro128**), so runs repeat exactly for a seed.
#include "engine/math/math.h"

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // [min, max): the upper bound is never returned; min when max <= min.
  int Range(int min, int max);
  // [min, max]: both ends can be returned.
  float Range(float min, float max);
  float Value();  // [0, 1]
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  Vec2 InsideUnitCircle();

  // The shared source game code draws from; the driver seeds it.
  static Random& Global();

 private:
  uint32_t s_[4]{};
};

}  // namespace engine
