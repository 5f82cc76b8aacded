#pragma once
// Internal to engine/physics. Where a ball moving in a straight line first
// touches a box, a sphere or a capsule (also as children of a compound),
// worked out directly: the fast-body sweeps run several times a step, and
// Bullet's general convex cast advances on GJK in many small steps for each
// shape near the path.
//
// The ball reaches `reach` from its centre. A ball that already touches the
// shape at the start meets it at once, with the normal of the nearest point.
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btTransform.h>

namespace engine::physics_detail {

struct BallSweepHit {
  btScalar fraction = 1;      // of the motion, at the first touch
  btVector3 normal{0, 0, 1};  // world, from the shape towards the ball
  int child = -1;             // child index for a compound shape
};

// False when the shape is not one of the kinds above (the caller falls back
// to Bullet's cast); `met` then says nothing. Otherwise `met` tells whether
// the ball touches the shape within the motion, and `hit` where.
bool SweepBall(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& motion,
               btScalar reach, bool& met, BallSweepHit& hit);

}  // namespace engine::physics_detail
