/*
 * Sweeps a ball along a straight motion by shrinking it to its centre and swelling the shape by
 * the ball's reach, so each test is a line segment against a swollen box, sphere or capsule.
 * SweepBall takes the start and motion into the shape's frame, picks the sweep by shape type and
 * turns the local normal back to world. A start already touching is answered first, at fraction 0,
 * because the ray tests expect a start outside. Compounds recurse into their children and keep the
 * earliest touch.
 */
#include "engine/physics/ball_sweep.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

// Mostly held against squared lengths, where it stands for about 3e-5 units; SweepBox also
// compares plain motion components and the swelling with it.
constexpr btScalar kTiny = btScalar(1e-9);

// A touch found in the shape's own frame.
struct LocalHit {
  btScalar t = 2;
  btVector3 normal{0, 0, 1};
};

// A segment of no length returns its end, which spares a sphere, passed with a equal to b, a
// division by zero.
btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  if (len2 < kTiny) return a;
  return a + ab * std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
}

btVector3 Direction(const btVector3& v, const btVector3& fallback) {
  const btScalar len = v.length();
  return len > btScalar(1e-6) ? v / len : fallback;
}

// The ball's centre against a ball of radius r about c, the start outside it.
bool RaySphere(const btVector3& p, const btVector3& d, const btVector3& c, btScalar r, btScalar& t) {
  // Solves a*t^2 + 2*b*t + k = 0 for the nearer root. From 5 units away, moving 10 straight at a
  // ball of radius 1: a = 100, b = -50, k = 24, disc = 100, so t = (50 - 10) / 100 = 0.4.
  const btVector3 m = p - c;
  const btScalar a = d.length2(), b = m.dot(d), k = m.length2() - r * r;
  if (a < kTiny || b >= 0) return false;  // still, or moving away
  const btScalar disc = b * b - a * k;
  if (disc < 0) return false;
  t = std::max(btScalar(0), (-b - std::sqrt(disc)) / a);
  return t <= 1;
}

// The ball's centre against the capsule of radius r round segment a-b, the start outside it.
bool RayCapsule(const btVector3& p, const btVector3& d, const btVector3& a, const btVector3& b, btScalar r,
                btScalar& t) {
  btScalar best = 2;
  const btVector3 n = b - a, m = p - a;
  const btScalar nn = n.length2();
  if (nn > kTiny) {
    // The side: the infinite cylinder, kept where it lies between the ends.
    const btScalar nd = n.dot(d), md = m.dot(n);
    // The same quadratic with the part along the axis removed, scaled by nn to avoid dividing. A
    // near zero means motion parallel to the axis, which only the end balls can stop. For a
    // segment from y = -1 to 1, r = 0.5, p = (-3, 0, 0) and d = (5, 0, 0): A = 100, B = -60, C =
    // 35, giving tc = 0.5 and s = 0.5, midway along.
    const btScalar A = nn * d.length2() - nd * nd;
    const btScalar B = nn * m.dot(d) - nd * md;
    const btScalar C = nn * (m.length2() - r * r) - md * md;
    if (A > kTiny && B < 0) {
      const btScalar disc = B * B - A * C;
      if (disc >= 0) {
        const btScalar tc = (-B - std::sqrt(disc)) / A;
        const btScalar s = (md + tc * nd) / nn;
        if (tc >= 0 && tc <= 1 && s >= 0 && s <= 1) best = tc;
      }
    }
  }
  btScalar ts;
  if (RaySphere(p, d, a, r, ts)) best = std::min(best, ts);
  if (nn > kTiny && RaySphere(p, d, b, r, ts)) best = std::min(best, ts);
  if (best > 1) return false;
  t = best;
  return true;
}

// Capsule-shaped: a segment swelled by a radius (a sphere is one of no length).
bool SweepRounded(const btVector3& p, const btVector3& d, const btVector3& a, const btVector3& b, btScalar r,
                  LocalHit& hit) {
  const btVector3 q = ClosestOnSegment(p, a, b);
  if ((p - q).length2() <= r * r) {
    hit.t = 0;
    // With the centre on the segment there is no direction out, so the shape's own +y is used, not
    // the world's up.
    hit.normal = Direction(p - q, btVector3(0, 1, 0));
    return true;
  }
  btScalar t;
  if (!RayCapsule(p, d, a, b, r, t)) return false;
  const btVector3 at = p + d * t;
  hit.t = t;
  hit.normal = Direction(at - ClosestOnSegment(at, a, b), btVector3(0, 1, 0));
  return true;
}

// A box of half extents h swelled by e: faces flat, edges and corners round.
bool SweepBox(const btVector3& p, const btVector3& d, const btVector3& h, btScalar e, LocalHit& hit) {
  const btVector3 q(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                    std::clamp(p.z(), -h.z(), h.z()));
  const btScalar dist2 = (p - q).length2();
  if (dist2 <= e * e) {
    hit.t = 0;
    if (dist2 > kTiny) {
      hit.normal = (p - q) / std::sqrt(dist2);
    } else {
      // The centre inside: out through the nearest face.
      int axis = 0;
      // The smallest depth wins: in a unit half-extent box, p = (0.2, -0.9, 0) has depths 0.8, 0.1
      // and 1, so the normal is -y.
      btScalar least = h[0] - std::fabs(p[0]);
      for (int i = 1; i < 3; ++i)
        if (h[i] - std::fabs(p[i]) < least) least = h[i] - std::fabs(p[i]), axis = i;
      hit.normal = btVector3(0, 0, 0);
      hit.normal[axis] = p[axis] < 0 ? -1 : 1;
    }
    return true;
  }
  // The box grown by e on every side, slab by slab.
  btScalar enter = 0, leave = 1;
  // Stays -1 when the centre starts within the grown box yet clear of the rounded one, as it can
  // near an edge; enter then stays 0 and the edge tests below decide.
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    const btScalar extent = h[i] + e;
    if (std::fabs(d[i]) < kTiny) {
      if (std::fabs(p[i]) > extent) return false;
      continue;
    }
    // With extent 1.5, p = -5 and d = 10, the slab is entered at 0.35 and left at 0.65. The latest
    // entry over the axes is where the grown box is met.
    btScalar t0 = (-extent - p[i]) / d[i], t1 = (extent - p[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) enter = t0, enterAxis = i;
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  const btVector3 at = p + d * enter;
  int outside = 0, freeAxis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(at[i]) > h[i])
      ++outside;
    else
      freeAxis = i;
  }
  // Past the half extents on at most one axis, the grown box and the rounded one share the same
  // flat face, so the slab answer stands.
  if (outside <= 1 || e <= kTiny) {
    if (enterAxis < 0) return false;  // cannot be: the start would touch
    hit.t = enter;
    hit.normal = btVector3(0, 0, 0);
    hit.normal[enterAxis] = d[enterAxis] > 0 ? -1 : 1;
    return true;
  }
  // Near an edge or a corner: the rounded edges there.
  btVector3 corner;
  for (int i = 0; i < 3; ++i) corner[i] = at[i] < 0 ? -h[i] : h[i];
  btScalar best = 2;
  btVector3 edgeA = corner, edgeB = corner;
  for (int axis = 0; axis < 3; ++axis) {
    // Two axes outside leave one edge to try, along the free axis; three leave the three edges
    // meeting at the corner. With h = (1, 1, 1) and at = (1.5, 1.2, 0), that is the edge from (1,
    // 1, -1) to (1, 1, 1).
    if (outside == 2 && axis != freeAxis) continue;
    btVector3 a = corner, b = corner;
    a[axis] = -h[axis];
    b[axis] = h[axis];
    btScalar t;
    if (RayCapsule(p, d, a, b, e, t) && t < best) best = t, edgeA = a, edgeB = b;
  }
  if (best > 1) return false;
  const btVector3 touch = p + d * best;
  hit.t = best;
  hit.normal = Direction(touch - ClosestOnSegment(touch, edgeA, edgeB), btVector3(0, 1, 0));
  return true;
}

}  // namespace

bool SweepBall(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& motion,
               btScalar reach, bool& met, BallSweepHit& hit) {
  met = false;
  if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const btCollisionShape* child = compound.getChildShape(i);
      // One unsupported child fails the whole compound, even if an earlier child was met, so the
      // caller must ignore met and hit on false.
      if (child->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) return false;
      bool childMet = false;
      BallSweepHit childHit;
      if (!SweepBall(*child, pose * compound.getChildTransform(i), from, motion, reach, childMet, childHit))
        return false;
      // Strictly less, so of children touched at the same fraction the lowest index is kept.
      if (childMet && (!met || childHit.fraction < hit.fraction)) {
        met = true;
        hit = childHit;
        hit.child = i;
      }
    }
    return true;
  }
  const btMatrix3x3& basis = pose.getBasis();
  // The point takes the full inverse pose, the motion only its rotation. Neither changes lengths,
  // so a fraction found here holds in world space too.
  const btVector3 p = pose.invXform(from);
  const btVector3 d = motion * basis;  // the transpose: into the shape's frame
  const btScalar r = std::max(btScalar(0), reach);
  LocalHit local;
  bool touched = false;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      touched = SweepBox(p, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), r, local);
      break;
    case SPHERE_SHAPE_PROXYTYPE: {
      const btVector3 o(0, 0, 0);
      touched = SweepRounded(p, d, o, o, static_cast<const btSphereShape&>(shape).getRadius() + r, local);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      btVector3 top(0, 0, 0);
      // Bullet's half height leaves out the round caps, so this is the end of the core segment and
      // the radius is added separately.
      top[capsule.getUpAxis()] = capsule.getHalfHeight();
      touched = SweepRounded(p, d, -top, top, capsule.getRadius() + r, local);
      break;
    }
    case EMPTY_SHAPE_PROXYTYPE:
      // An empty shape is a handled miss: true with met false, so no fallback cast is asked for.
      return true;
    default:
      return false;
  }
  if (!touched) return true;
  met = true;
  hit.fraction = local.t;
  hit.normal = basis * local.normal;
  hit.child = -1;
  return true;
}

}  // namespace engine::physics_detail
