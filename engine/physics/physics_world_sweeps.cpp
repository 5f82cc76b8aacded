// PhysicsWorld facet: continuous collision detection. A body that would move
// further in one step than its radius (Rigidbody::EffectiveCcdRadius) is swept
// along its path as a ball of that radius before the solver runs; the first
// thing the ball meets becomes a contact ahead of time, at the distance still
// open, so the solver lets the body close that gap and no more. The sweep
// keeps to the same filtering as every other contact: layers, ignored pairs
// (compound children one by one), joined bodies and triggers.
#include "engine/physics/ball_sweep.h"
#include "engine/physics/physics_impl.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>

namespace engine::physics_detail {
namespace {

class SweepFilter final : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepFilter(const Impl& impl, const BodyRecord& mover, const btVector3& motion)
      : impl_(impl), mover_(mover), motion_(motion) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == mover_.body.get() || !other->hasContactResponse()) return false;
    const auto* info = static_cast<const ObjectInfo*>(other->getUserPointer());
    if (!info || info->kind == Placement::Trigger) return false;
    // Bodies joined without collision never meet, swept or not.
    if (!mover_.body->checkCollideWith(other)) return false;
    return impl_.ObjectsMayCollide(mover_.info, *info);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces the body moves away from, or slides along, do not stop it.
    if (normal.dot(motion_) >= 0) return m_closestHitFraction;
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderRecord* hit = impl_.ColliderFor(r.m_hitCollisionObject, child);
    if (!hit || !PartsMayMeet(*hit)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hitObject = r.m_hitCollisionObject;
    hitNormal = normal;
    hitChild = child < 0 ? 0 : child;
    return r.m_hitFraction;
  }

  const btCollisionObject* hitObject = nullptr;
  btVector3 hitNormal{0, 0, 0};
  int hitChild = 0;

 private:
  bool PartsMayMeet(const ColliderRecord& other) const {
    for (const ColliderRecord* part : mover_.parts)
      if (impl_.CollidersMayCollide(*part, other)) return true;
    return false;
  }

  const Impl& impl_;
  const BodyRecord& mover_;
  btVector3 motion_;
};

// Walks what the broadphase finds along the path. Boxes, spheres and
// capsules are met directly (ball_sweep.h); any other shape goes through
// Bullet's own cast, as its convexSweepTest would.
class BallPath final : public btBroadphaseRayCallback {
 public:
  BallPath(const btCollisionWorld& world, SweepFilter& filter, const btSphereShape& ball, const btTransform& from,
           const btTransform& to, btScalar reach, btScalar allowedPenetration)
      : world_(world), filter_(filter), ball_(ball), from_(from), to_(to),
        motion_(to.getOrigin() - from.getOrigin()), reach_(reach), allowedPenetration_(allowedPenetration) {
    const btVector3 dir = motion_.fuzzyZero() ? btVector3(0, 0, 0) : motion_.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(motion_);
    length_ = m_lambda_max;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (filter_.m_closestHitFraction == 0) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!filter_.needsCollision(object->getBroadphaseHandle())) return true;
    bool met = false;
    BallSweepHit hit;
    if (SweepBall(*object->getCollisionShape(), object->getWorldTransform(), from_.getOrigin(), motion_, reach_, met,
                  hit)) {
      if (!met || hit.fraction >= filter_.m_closestHitFraction) return true;
      btCollisionWorld::LocalShapeInfo part{-1, hit.child};
      btCollisionWorld::LocalConvexResult result(object, hit.child >= 0 ? &part : nullptr, hit.normal,
                                                 from_.getOrigin() + motion_ * hit.fraction, hit.fraction);
      filter_.addSingleResult(result, true);
    } else {
      world_.objectQuerySingle(&ball_, from_, to_, object, object->getCollisionShape(), object->getWorldTransform(),
                               filter_, allowedPenetration_);
    }
    // Nothing beyond the nearest touch can matter.
    m_lambda_max = length_ * filter_.m_closestHitFraction;
    return true;
  }

 private:
  const btCollisionWorld& world_;
  SweepFilter& filter_;
  const btSphereShape& ball_;
  btTransform from_, to_;
  btVector3 motion_;
  btScalar reach_, allowedPenetration_, length_ = 0;
};

}  // namespace

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  releasePredictiveContacts();
  impl_->SweepFastBodies(timeStep);
}

void Impl::SweepFastBodies(float dt) {
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (!b.inWorld || b.rb->isKinematic_ || b.parts.empty()) continue;
    btRigidBody& body = *b.body;
    const btScalar radius = body.getCcdSweptSphereRadius();
    if (!(radius > 0) || !body.isActive()) continue;
    const btVector3 motion = body.getLinearVelocity() * dt;
    if (motion.length2() <= body.getCcdSquareMotionThreshold()) continue;

    const btTransform& from = body.getWorldTransform();
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    const btSphereShape ball(radius);
    SweepFilter sweep(*this, b, motion);
    // Bullet's cast reports a touch once the ball is in by the allowed
    // penetration; the direct one matches that with a smaller ball.
    const btScalar allowed = dynamics->getDispatchInfo().m_allowedCcdPenetration;
    BallPath path(*dynamics, sweep, ball, from, to, radius - allowed, allowed);
    const btVector3 reachBox(radius, radius, radius);
    dynamics->getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), path, -reachBox, reachBox);
    if (!sweep.hitObject) continue;

    // The contact sits where the ball's centre meets the surface, the gap
    // measured along the normal; it acts through the centre of mass so the
    // sweep adds no spin of its own.
    const btVector3 travel = motion * sweep.m_closestHitFraction;
    const btVector3 centreAtHit = from.getOrigin() + travel;
    const btScalar gap = -travel.dot(sweep.hitNormal);
    btPersistentManifold* manifold = dispatcher.getNewManifold(&body, sweep.hitObject);
    dynamics->KeepSweptContact(manifold);
    btManifoldPoint point(btVector3(0, 0, 0), sweep.hitObject->getWorldTransform().inverse() * centreAtHit,
                          sweep.hitNormal, gap);
    point.m_positionWorldOnA = from.getOrigin();
    point.m_positionWorldOnB = centreAtHit;
    point.m_index0 = 0;
    point.m_index1 = sweep.hitChild;
    point.m_combinedFriction = PhysicMaterial::Default().dynamicFriction;
    point.m_combinedRestitution = 0;
    manifold->addManifoldPoint(point, true);
  }
}

}  // namespace engine::physics_detail
