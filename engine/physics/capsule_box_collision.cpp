#include "engine/physics/capsule_box_collision.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <array>
#include <limits>

namespace engine::physics_detail {

// Bullet places algorithms in a pool whose slots fit its largest own one and
// does not check the size in release builds.
static_assert(sizeof(CapsuleBoxCollision) <= sizeof(btConvexConvexAlgorithm));

namespace {

// Everything below works in the box's frame, on the capsule's segment
// a + t * d, t in [0, 1], against the box |p[k]| <= e[k].

// Below this the segment is taken to touch or cross the box.
constexpr btScalar kTouching = btScalar(1e-5);
// Points of the segment nearer each other than this are one contact.
constexpr btScalar kSamePoint = btScalar(1e-3);
// A segment whose direction leans off a plane by less than this share of
// its length (squared) runs alongside it.
constexpr btScalar kAlongside = btScalar(1e-8);

btVector3 ClampedToBox(const btVector3& p, const btVector3& e) {
  return {btClamped(p.x(), -e.x(), e.x()), btClamped(p.y(), -e.y(), e.y()), btClamped(p.z(), -e.z(), e.z())};
}

// The part [t0, t1] of the segment within the slabs |p[k]| <= e[k] of the
// axes in `axes` (a bit each). False when none of it is.
bool ClipToSlabs(const btVector3& a, const btVector3& d, const btVector3& e, int axes, btScalar& t0, btScalar& t1) {
  t0 = 0;
  t1 = 1;
  for (int k = 0; k < 3; ++k) {
    if (!(axes & (1 << k))) continue;
    if (btFabs(d[k]) < SIMD_EPSILON) {
      if (btFabs(a[k]) > e[k]) return false;
      continue;
    }
    btScalar enter = (-e[k] - a[k]) / d[k], leave = (e[k] - a[k]) / d[k];
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return false;
  }
  return true;
}

// Where on the segment it comes nearest the box. The squared distance is
// convex along the segment and quadratic between the places where the
// segment crosses a face's plane, so the least of each piece's own minimum
// is the answer, without iterating.
btScalar NearestT(const btVector3& a, const btVector3& d, const btVector3& e) {
  std::array<btScalar, 8> cuts{};
  size_t n = 0;
  cuts[n++] = 0;
  cuts[n++] = 1;
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0) continue;
    for (btScalar side : {-e[k], e[k]}) {
      const btScalar t = (side - a[k]) / d[k];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  for (size_t i = 1; i < n; ++i)  // at most eight: an insertion sort
    for (size_t j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  btScalar bestT = 0, best = std::numeric_limits<btScalar>::max();
  for (size_t i = 0; i + 1 < n; ++i) {
    const btScalar lo = cuts[i], hi = cuts[i + 1];
    // Within the piece the same faces' planes are passed: the squared
    // distance is the sum over those axes of (a + t d - face)^2.
    const btScalar mid = btScalar(0.5) * (lo + hi);
    btScalar num = 0, den = 0;
    for (int k = 0; k < 3; ++k) {
      const btScalar p = a[k] + mid * d[k];
      if (btFabs(p) <= e[k]) continue;
      const btScalar face = p > 0 ? e[k] : -e[k];
      num += d[k] * (face - a[k]);
      den += d[k] * d[k];
    }
    // Running alongside the planes passed (rounding aside), every t is as near: the first is taken.
    const btScalar t = den > kAlongside * d.length2() ? btClamped(num / den, lo, hi) : lo;
    const btVector3 p = a + d * t;
    const btScalar distance2 = (p - ClampedToBox(p, e)).length2();
    if (distance2 < best) {
      best = distance2;
      bestT = t;
    }
  }
  return bestT;
}

// One contact in the box's frame: the point on the box's surface, the normal
// out of the box towards the capsule, and the distance between the surfaces
// (negative when they overlap).
struct BoxContact {
  btVector3 onBox;
  btVector3 normal;
  btScalar distance;
};

// At most three: the nearest point and the two ends of a stretch alongside.
struct BoxContacts {
  std::array<BoxContact, 3> items;
  int count = 0;
  void Add(const btVector3& onBox, const btVector3& normal, btScalar distance) {
    items[static_cast<size_t>(count++)] = {onBox, normal, distance};
  }
};

// The segment crosses the box: the capsule is pushed out along the face axis
// needing the least travel, judged on the part of the segment within that
// face's sides; both ends of that part are contacts when near enough.
void Crossing(const btVector3& a, const btVector3& d, const btVector3& e, btScalar radius, btScalar threshold,
              BoxContacts& out) {
  btScalar leastPush = std::numeric_limits<btScalar>::max(), t0 = 0, t1 = 1;
  int axis = -1;
  btScalar sign = 1;
  for (int k = 0; k < 3; ++k) {
    btScalar c0, c1;
    if (!ClipToSlabs(a, d, e, 7 & ~(1 << k), c0, c1)) continue;
    const btScalar p0 = a[k] + c0 * d[k], p1 = a[k] + c1 * d[k];
    const btScalar up = e[k] - std::min(p0, p1), down = std::max(p0, p1) + e[k];
    if (up < leastPush || down < leastPush) {
      leastPush = std::min(up, down);
      axis = k;
      sign = up <= down ? btScalar(1) : btScalar(-1);
      t0 = c0;
      t1 = c1;
    }
  }
  if (axis < 0) return;
  btVector3 normal(0, 0, 0);
  normal[axis] = sign;
  const int ends = (t1 - t0) * d.length() < kSamePoint ? 1 : 2;
  for (int i = 0; i < ends; ++i) {
    btVector3 p = a + d * (i == 0 ? t0 : t1);
    const btScalar distance = sign * p[axis] - e[axis] - radius;
    if (distance > threshold) continue;
    p[axis] = sign * e[axis];
    out.Add(p, normal, distance);
  }
}

// The contacts of the capsule's segment with the box, within `threshold`.
void SegmentAgainstBox(const btVector3& a, const btVector3& d, const btVector3& e, btScalar radius,
                       btScalar threshold, BoxContacts& out) {
  // Most pairs the broadphase hands over are apart along one of the box's
  // axes (a limb above the ground, beside a crate): the segment's bounds
  // against the box grown by the radius tell at once.
  const btVector3 b = a + d;
  for (int k = 0; k < 3; ++k) {
    const btScalar reach = e[k] + radius + threshold;
    if (std::min(a[k], b[k]) > reach || std::max(a[k], b[k]) < -reach) return;
  }
  const btScalar nearest = NearestT(a, d, e);
  const btVector3 p = a + d * nearest;
  const btVector3 q = ClampedToBox(p, e);
  const btVector3 gap = p - q;
  const btScalar length = gap.length();
  if (length - radius > threshold) return;
  if (length < kTouching) {
    Crossing(a, d, e, radius, threshold, out);
    return;
  }
  const btVector3 normal = gap / length;
  // The nearest point touches a face, an edge or a corner: the faces whose
  // planes it is beyond. Along the rest of the box's axes the segment may
  // run alongside that feature (a capsule lying on a face), and the ends of
  // that stretch are contacts too when they are near enough; they hold it
  // level where one point would let it rock.
  int beyond = 0;
  for (int k = 0; k < 3; ++k)
    if (p[k] != q[k]) beyond |= 1 << k;
  btScalar t0, t1;
  if (!ClipToSlabs(a, d, e, 7 & ~beyond, t0, t1)) t0 = t1 = nearest;
  out.Add(q, normal, length - radius);
  const btScalar segmentLength = d.length();
  for (btScalar t : {t0, t1}) {
    if (btFabs(t - nearest) * segmentLength < kSamePoint) continue;
    const btVector3 end = a + d * t;
    const btVector3 onBox = ClampedToBox(end, e);
    const btVector3 endGap = end - onBox;
    const btScalar endLength = endGap.length();
    if (endLength < kTouching || endLength - radius > threshold) continue;
    out.Add(onBox, endGap / endLength, endLength - radius);
  }
}

}  // namespace

CapsuleBoxCollision::CapsuleBoxCollision(const btCollisionAlgorithmConstructionInfo& info,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool boxFirst)
    : btActivatingCollisionAlgorithm(info, body0, body1), boxFirst_(boxFirst) {
  // The manifold is always the capsule's against the box's, whichever order
  // the pair came in: the result sorts the order out as contacts are added.
  const btCollisionObject* capsule = (boxFirst ? body1 : body0)->getCollisionObject();
  const btCollisionObject* box = (boxFirst ? body0 : body1)->getCollisionObject();
  if (m_dispatcher->needsCollision(capsule, box)) manifold_ = m_dispatcher->getNewManifold(capsule, box);
}

CapsuleBoxCollision::~CapsuleBoxCollision() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxCollision::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
  if (!manifold_) return;
  const btCollisionObjectWrapper* capsuleWrap = boxFirst_ ? body1 : body0;
  const btCollisionObjectWrapper* boxWrap = boxFirst_ ? body0 : body1;
  const btCollisionShape* round = capsuleWrap->getCollisionShape();
  const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
  const btTransform& boxPose = boxWrap->getWorldTransform();

  // The capsule's segment in the box's frame (a sphere's has no length). Its
  // radius is all of its margin; the box's margin lies inside its extents.
  const btTransform inBox = boxPose.inverseTimes(capsuleWrap->getWorldTransform());
  btVector3 half(0, 0, 0);
  btScalar radius;
  if (round->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto* capsule = static_cast<const btCapsuleShape*>(round);
    half = inBox.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    radius = capsule->getRadius();
  } else {
    radius = static_cast<const btSphereShape*>(round)->getRadius();
  }
  const btVector3 a = inBox.getOrigin() + half;
  const btVector3 d = half * btScalar(-2);
  // Within the manifold's reach, contacts come before the surfaces touch, as
  // with Bullet's own algorithms.
  const btScalar threshold = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;

  BoxContacts contacts;
  SegmentAgainstBox(a, d, box->getHalfExtentsWithMargin(), radius, threshold, contacts);

  // The manifold's second body is the box: normals out of it, points on it.
  result->setPersistentManifold(manifold_);
  const btMatrix3x3& boxBasis = boxPose.getBasis();
  for (int i = 0; i < contacts.count; ++i) {
    const BoxContact& c = contacts.items[static_cast<size_t>(i)];
    result->addContactPoint(boxBasis * c.normal, boxPose * c.onBox, c.distance);
  }
  if (manifold_->getNumContacts()) result->refreshContactPoints();
}

void CapsuleBoxCollision::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleBoxCollision::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxCollision));
  return new (memory) CapsuleBoxCollision(info, body0, body1, m_swapped);
}

void CapsuleBoxCollision::Register(btCollisionDispatcher& dispatcher) {
  // Stateless past their order, so one pair serves every dispatcher.
  static CreateFunc capsuleFirst;
  static CreateFunc boxFirst = [] {
    CreateFunc f;
    f.m_swapped = true;
    return f;
  }();
  for (int round : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
    dispatcher.registerCollisionCreateFunc(round, BOX_SHAPE_PROXYTYPE, &capsuleFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, round, &boxFirst);
  }
}

}  // namespace engine::physics_detail
