// The direct ball sweep used by the fast-body sweeps: where a moving ball
// first touches a box (faces, rounded edges and corners), a sphere, a
// capsule and a compound's children, against touches worked out by hand;
// and its agreement with Bullet's own convex cast, which it stands in for.
#include "engine/physics/ball_sweep.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace test {
namespace {

using engine::physics_detail::BallSweepHit;
using engine::physics_detail::SweepBall;

const float kHalfRootTwo = 1.0f / std::sqrt(2.0f);
const float kThirdRootThree = 1.0f / std::sqrt(3.0f);

struct SweepCase {
  std::string name;
  btVector3 from, motion;
  float reach;
  bool met;
  float fraction;  // when met
  btVector3 normal;
};

void ExpectSweep(const btCollisionShape& shape, const btTransform& pose, const SweepCase& c) {
  SCOPED_TRACE(c.name);
  bool met = false;
  BallSweepHit hit;
  ASSERT_TRUE(SweepBall(shape, pose, c.from, c.motion, c.reach, met, hit));
  ASSERT_EQ(met, c.met);
  if (!met) return;
  EXPECT_NEAR(hit.fraction, c.fraction, 1e-4f);
  EXPECT_NEAR((hit.normal - c.normal).length(), 0.0f, 1e-3f)
      << hit.normal.x() << " " << hit.normal.y() << " " << hit.normal.z();
}

TEST(BallSweep, ABoxIsMetOnItsFacesItsRoundedEdgesAndCornersOrPassedBy) {
  // A cube of side 2, moved off the origin and turned a quarter about y (a
  // cube looks the same, so the touches below are the unturned ones shifted).
  const btBoxShape box(btVector3(1, 1, 1));
  const btVector3 at(5, 0, -2);
  const btTransform pose(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), at);
  const float edge = 1 + 0.5f * kHalfRootTwo, corner = 1 + 0.5f * kThirdRootThree;
  const SweepCase cases[] = {
      {"face from above", btVector3(0, 5, 0), btVector3(0, -10, 0), 0.5f, true, 0.35f, btVector3(0, 1, 0)},
      {"face, slanting", btVector3(-4, 2.5f, 0), btVector3(8, -2, 0), 0.5f, true, 0.5f, btVector3(0, 1, 0)},
      {"edge", btVector3(3, 3, 0), btVector3(-4, -4, 0), 0.5f, true, (3 - edge) / 4, btVector3(kHalfRootTwo, kHalfRootTwo, 0)},
      {"corner", btVector3(3, 3, 3), btVector3(-4, -4, -4), 0.5f, true, (3 - corner) / 4,
       btVector3(kThirdRootThree, kThirdRootThree, kThirdRootThree)},
      {"beside a face", btVector3(3, 1.6f, 0), btVector3(-6, 0, 0), 0.5f, false, 0, btVector3()},
      // Inside the grown box's corner, yet further than the reach from the edge.
      {"past a rounded edge", btVector3(3, 1.45f, 1.45f), btVector3(-6, 0, 0), 0.5f, false, 0, btVector3()},
      {"short of the box", btVector3(0, 5, 0), btVector3(0, -3, 0), 0.5f, false, 0, btVector3()},
      {"moving away", btVector3(0, 3, 0), btVector3(0, 5, 0), 0.5f, false, 0, btVector3()},
      {"touching at the start", btVector3(0, 1.3f, 0), btVector3(0, -1, 0), 0.5f, true, 0, btVector3(0, 1, 0)},
      {"centre inside: out by the nearest face", btVector3(0.2f, 0.9f, 0), btVector3(0, -1, 0), 0.5f, true, 0,
       btVector3(0, 1, 0)},
      {"a bare ray (no reach)", btVector3(0, 0, 4), btVector3(0, 0, -4), 0, true, 0.75f, btVector3(0, 0, 1)},
  };
  for (const SweepCase& c : cases) ExpectSweep(box, pose, {c.name, c.from + at, c.motion, c.reach, c.met, c.fraction, c.normal});
}

TEST(BallSweep, SpheresAndCapsulesAreMetOnTheirRoundSurface) {
  const btSphereShape sphere(1);
  const btTransform pose(btQuaternion::getIdentity(), btVector3(0, 1, 0));
  ExpectSweep(sphere, pose, {"sphere", btVector3(5, 1, 0), btVector3(-10, 0, 0), 0.5f, true, 0.35f, btVector3(1, 0, 0)});
  ExpectSweep(sphere, pose, {"sphere, missed", btVector3(5, 2.6f, 0), btVector3(-10, 0, 0), 0.5f, false, 0, btVector3()});

  // Radius 0.5, segment from y -1 to 1; lying along x once turned.
  const btCapsuleShape capsule(0.5f, 2);
  const btTransform upright = btTransform::getIdentity();
  const SweepCase upCases[] = {
      {"cap", btVector3(0, 5, 0), btVector3(0, -10, 0), 0.25f, true, 0.325f, btVector3(0, 1, 0)},
      {"side", btVector3(5, 0.5f, 0), btVector3(-10, 0, 0), 0.25f, true, 0.425f, btVector3(1, 0, 0)},
      {"past the cap", btVector3(5, 1.8f, 0), btVector3(-10, 0, 0), 0.25f, false, 0, btVector3()},
  };
  for (const SweepCase& c : upCases) ExpectSweep(capsule, upright, c);
  const btTransform lying(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(0, 0, 0));
  ExpectSweep(capsule, lying, {"turned: the cap is at x", btVector3(5, 0, 0), btVector3(-10, 0, 0), 0.25f, true, 0.325f,
                          btVector3(1, 0, 0)});
}

TEST(BallSweep, ACompoundReportsTheNearestChildAndOtherShapesAreLeftToBullet) {
  btBoxShape part(btVector3(1, 1, 1));
  btCompoundShape compound;
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-3, 0, 0)), &part);
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(3, 0, 0)), &part);
  bool met = false;
  BallSweepHit hit;
  ASSERT_TRUE(SweepBall(compound, btTransform::getIdentity(), btVector3(10, 0, 0), btVector3(-20, 0, 0), 0, met, hit));
  ASSERT_TRUE(met);
  EXPECT_EQ(hit.child, 1);
  EXPECT_NEAR(hit.fraction, 0.3f, 1e-4f);

  const btCylinderShape cylinder(btVector3(1, 1, 1));
  EXPECT_FALSE(SweepBall(cylinder, btTransform::getIdentity(), btVector3(5, 0, 0), btVector3(-10, 0, 0), 0, met, hit));
}

// Bullet's cast counts a touch once the ball is in by the allowed
// penetration; a ball smaller by that much, swept directly, meets it at the
// same moment.
TEST(BallSweep, AgreesWithBulletsConvexCastOnFacesAndRoundShapes) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  const float allowed = world.getDispatchInfo().m_allowedCcdPenetration;

  struct Target {
    std::string name;
    std::unique_ptr<btCollisionShape> shape;
    btTransform pose;
    btVector3 from, motion;
  };
  Target targets[3];
  targets[0] = {"box face", std::make_unique<btBoxShape>(btVector3(2, 0.5f, 2)),
                btTransform(btQuaternion(btVector3(1, 0, 0), 0.3f), btVector3(0, 0, 0)), btVector3(0.3f, 3, 0.2f),
                btVector3(0.1f, -4, 0.5f)};
  targets[1] = {"sphere", std::make_unique<btSphereShape>(0.7f), btTransform::getIdentity(), btVector3(3, 0.4f, 0),
                btVector3(-6, 0, 0)};
  targets[2] = {"capsule side", std::make_unique<btCapsuleShapeZ>(0.3f, 2), btTransform::getIdentity(),
                btVector3(0.1f, 2, 0.4f), btVector3(0, -4, 0)};
  for (Target& t : targets) {
    SCOPED_TRACE(t.name);
    btCollisionObject object;
    object.setCollisionShape(t.shape.get());
    object.setWorldTransform(t.pose);
    world.addCollisionObject(&object);
    const float radius = 0.25f;
    btSphereShape ball(radius);
    const btTransform from(btQuaternion::getIdentity(), t.from), to(btQuaternion::getIdentity(), t.from + t.motion);
    btCollisionWorld::ClosestConvexResultCallback bullet(from.getOrigin(), to.getOrigin());
    world.convexSweepTest(&ball, from, to, bullet, allowed);
    ASSERT_TRUE(bullet.hasHit());

    bool met = false;
    BallSweepHit hit;
    ASSERT_TRUE(SweepBall(*t.shape, t.pose, t.from, t.motion, radius - allowed, met, hit));
    ASSERT_TRUE(met);
    // Bullet stops within a millimetre of the touch.
    EXPECT_NEAR(hit.fraction * t.motion.length(), bullet.m_closestHitFraction * t.motion.length(), 2e-3f);
    EXPECT_GT(hit.normal.dot(bullet.m_hitNormalWorld), 0.999f);
    world.removeCollisionObject(&object);
  }
}

}  // namespace
}  // namespace test
