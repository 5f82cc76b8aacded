/*
 * Pins down the conventions and edge cases of the engine's maths: rotation order and sign,
 * clamping, rounding, random ranges, curves, gradients and colour parsing. Most tests run a small
 * table of inputs against expected values, with a tolerance where floating-point rounding matters.
 * Rotations are compared by the angle between them or by where they send an axis, not by
 * component, because a quaternion and its negative are the same turn.
 */
#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/math/hex_color.h"
#include "engine/math/math.h"
#include "engine/math/random.h"
#include "tests/support/vector_expectations.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

using test_support::ExpectNear;

TEST(FrameConventions, TurnsMoveForwardTheDocumentedWay) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  } cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // positive yaw: forward goes to +x
      {{0, -90, 0}, {-1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}},   // positive pitch lowers forward
      {{0, 0, 90}, {0, 0, 1}},    // roll leaves forward alone
      {{0, 180, 0}, {0, 0, -1}},
  };
  for (const auto& c : cases) ExpectNear(Euler(c.euler) * axis::kForward, c.forward);
}

TEST(FrameConventions, EulerAppliesZThenXThenY) {
  const Quat q = Euler(30, 40, 50);
  // The rightmost factor acts first: 50 degrees about forward, then 30 about right, then 40 about
  // up.
  const Quat manual = AngleAxis(40, axis::kUp) * AngleAxis(30, axis::kRight) * AngleAxis(50, axis::kForward);
  EXPECT_LT(Angle(q, manual), 1e-3f);
  // and it reads back
  ExpectNear(ToEuler(q), {30, 40, 50}, 1e-2f);
  // Angles read back as positive values, so -10 returns as 350.
  ExpectNear(ToEuler(Euler(-10, 0, 0)), {350, 0, 0}, 1e-2f);
}

TEST(FrameConventions, LookRotationPointsForwardAlongTheVector) {
  // {0, 1, 0} is parallel to world up, where up gives no sideways direction to build from. Some of
  // the vectors are not unit length, hence the normalize in the check.
  for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 1, 1}, Vec3{0, 1, 0}, Vec3{0.2f, -3, 0.1f}}) {
    const Quat q = LookRotation(v);
    ExpectNear(q * axis::kForward, glm::normalize(v));
  }
  // With world up, the up vector stays upright when looking level.
  ExpectNear(LookRotation({1, 0, 0}) * axis::kUp, axis::kUp);
}

TEST(RotationLerp, TakesTheShorterWayAndStaysUnit) {
  const Quat q = Euler(0, 30, 0);
  // Negating all four components keeps the turn but makes the dot product with q equal to -1. A
  // plain blend at t = 0.5 would then cancel to a zero quaternion, so Lerp has to flip one side
  // first.
  const Quat minusQ{-q.w, -q.x, -q.y, -q.z};
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    const Quat r = Lerp(q, minusQ, t);
    EXPECT_NEAR(glm::length(glm::vec4(r.w, r.x, r.y, r.z)), 1.0f, 1e-5f);
    EXPECT_LT(Angle(r, q), 1e-2f);  // q and -q are the same turn
  }
  // The factor is clamped.
  EXPECT_LT(Angle(Lerp(kIdentity, q, 2.0f), q), 1e-3f);
  EXPECT_LT(Angle(Lerp(kIdentity, q, -1.0f), kIdentity), 1e-3f);
  // Halfway between 0 and 90 degrees of yaw is 45 for nlerp too.
  EXPECT_NEAR(Angle(Lerp(kIdentity, Euler(0, 90, 0), 0.5f), kIdentity), 45.0f, 1e-2f);
}

TEST(RotationHelpers, RotateTowardsAndAngles) {
  const Quat target = Euler(0, 90, 0);
  EXPECT_NEAR(Angle(RotateTowards(kIdentity, target, 30), kIdentity), 30.0f, 1e-2f);
  // Only 90 degrees remain, so a step of 120 stops on the target instead of passing it.
  EXPECT_LT(Angle(RotateTowards(kIdentity, target, 120), target), 1e-3f);
  EXPECT_NEAR(Angle(Vec3{1, 0, 0}, Vec3{0, 0, 1}), 90.0f, 1e-4f);
  // From forward to right about up is a positive (clockwise seen from above) turn.
  EXPECT_NEAR(SignedAngle(axis::kForward, axis::kRight, axis::kUp), 90.0f, 1e-3f);
  EXPECT_NEAR(SignedAngle(axis::kForward, axis::kLeft, axis::kUp), -90.0f, 1e-3f);
  // A zero vector has no direction; the result is 0 and not NaN.
  EXPECT_EQ(Angle(Vec3{0}, Vec3{1, 0, 0}), 0.0f);
}

TEST(Scalars, ClampLerpInverseLerpMoveTowards) {
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Clamp01(-2.0f), 0.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_EQ(Lerp(2.0f, 4.0f, 3.0f), 4.0f);
  EXPECT_EQ(InverseLerp(0.0f, 10.0f, 2.5f), 0.25f);
  EXPECT_EQ(InverseLerp(0.0f, 10.0f, -5.0f), 0.0f);
  EXPECT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);  // no division by zero
  EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  // 9 + 3 would be 12, past the target, so the result is held at 10.
  EXPECT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  ExpectNear(MoveTowards(Vec3{0}, Vec3{10, 0, 0}, 4.0f), {4, 0, 0});
  // The short way from 350 to 10 crosses 360 and is +20, not -340.
  EXPECT_NEAR(DeltaAngle(350, 10), 20.0f, 1e-4f);
}

TEST(Scalars, RoundingHalvesToEven) {
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {2.4f, 2}, {2.6f, 3}};
  // Ties go to the even neighbour, so 0.5 and 2.5 go down while 1.5 and 3.5 go up. For -0.5 a
  // result of -0 would pass too, since it compares equal to 0.
  for (auto c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  EXPECT_EQ(RoundToInt(12.5f), 12);
}

TEST(Vectors, EqualWithinTenMicrons) {
  EXPECT_TRUE(ApproxEqual(Vec3{1, 2, 3}, Vec3{1, 2, 3.000009f}));
  EXPECT_FALSE(ApproxEqual(Vec3{1, 2, 3}, Vec3{1, 2, 3.00002f}));
}

TEST(RandomSource, RangesFollowTheBoundRules) {
  Random r(42);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer overload excludes its upper bound, while the float overload below may return it.
    const int v = r.Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);  // upper bound excluded
    sawMin |= v == 0;
    const float f = r.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  // An empty or reversed integer range returns its first argument, so Range(5, 2) gives 5.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomSource, SameSeedSameSequence) {
  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    // One differing draw is enough, as two seeds may still agree on a single value.
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

TEST(CurvesAndGradients, HoldTheirEndsAndReadTheStartForANaNTime) {
  const AnimationCurve curve = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 30.0f);
  Gradient gradient;
  gradient.colorKeys = {{Vec3(1, 0, 0), 0.0f}, {Vec3(0, 0, 1), 1.0f}};
  gradient.alphaKeys = {{0.5f, 0.0f}, {1.0f, 1.0f}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float time;
    float curveValue;
    float gradientRed;  // at Clamp01(time); NaN reads as 0
  } cases[] = {{0.0f, 10.0f, 1.0f}, {2.0f, 20.0f, 0.0f}, {5.0f, 30.0f, 0.0f}, {0.5f, 10.0f, 0.5f}, {nan, 10.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_NEAR(curve.Evaluate(c.time), c.curveValue, 1e-4f);
    EXPECT_NEAR(gradient.Evaluate(c.time).r, c.gradientRed, 1e-4f);
  }
  EXPECT_NEAR(gradient.Evaluate(nan).a, 0.5f, 1e-4f);
}

TEST(HexColors, ReadTwoDigitsPerChannelAndRefuseAnythingElse) {
  struct Case {
    const char* text;
    bool ok;
    Vec4 color;
  };
  // Six digits imply an alpha of 1, and hex 80 is 128, hence 128/255. The last two texts have a
  // valid length, but their pairs such as "+f" or " f" are ones a lenient number parser would
  // accept.
  const Case cases[] = {
      {"#ff0000", true, {1, 0, 0, 1}},
      {"#00FF0080", true, {0, 1, 0, 128.0f / 255.0f}},
      {"#9fd8ff80", true, {159.0f / 255.0f, 216.0f / 255.0f, 1, 128.0f / 255.0f}},
      {"ff0000", false, {}},
      {"#ff00", false, {}},
      {"#ff00000", false, {}},
      {"#ff00zz", false, {}},
      {"#+f+f+f", false, {}},
      {"# f f f", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No parsed channel can be -1, so a partial write before a refusal would show.
    Vec4 out(-1.0f);
    EXPECT_EQ(ParseHexColor(c.text, out), c.ok);
    if (c.ok)
      for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.color[i]);
    else
      EXPECT_EQ(out, Vec4(-1.0f)) << "a refused colour leaves the value alone";
  }
}
