#pragma once
// A vector equal to another within a tolerance, axis by axis, so a failure
// names the axis that is off.
#include "engine/math/math.h"

#include <gtest/gtest.h>

namespace test_support {

inline void ExpectNear(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace test_support
