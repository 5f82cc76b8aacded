// PhysicsWorld facet: ray casts and SyncTransforms.
#include "engine/physics/physics_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

// The full mask lets PushTransforms record the change count, so later calls return at once until a
// transform is touched.
void PhysicsWorld::SyncTransforms() { SyncForQuery(physics_detail::Impl::kAllLayers); }

void PhysicsWorld::SyncForQuery(uint32_t layerMask) {
  // Structure goes first: PushTransforms skips whatever is not yet in the world, and
  // ApplyStructure may ask for triggers to be placed anew.
  impl_->ApplyStructure();
  impl_->PushTransforms(layerMask);
  // Bodies move in steps, where the triggers are placed before the solver;
  // moves by code place them as they happen.
  if (impl_->triggersPlacedAfterStep == impl_->stepIndex) return;
  impl_->triggersPlacedAfterStep = impl_->stepIndex;
  // The layer mask is not consulted here, so one pass per step serves later queries with other
  // masks too.
  for (auto& b : impl_->bodies)
    if (b->inWorld && !b->triggers.empty()) impl_->PlaceTriggers(*b);
}

namespace {

struct RayCollector final : btCollisionWorld::RayResultCallback {
  uint32_t mask = 0;
  bool hitTriggers = true;
  bool all = false;
  btVector3 from, to;
  struct Hit {
    float fraction;
    btVector3 normal;
    physics_detail::ColliderRecord* collider;
  };
  std::vector<Hit> hits;
  const physics_detail::Impl* impl = nullptr;

  // The GJK cast lands on the surface; the default one stops up to a centimetre short.
  RayCollector() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }

  // A coarse test per object: a body's bits join the layers of all its parts. With parts on layers
  // 0 and 3 the bits are 9, so mask 8 passes here and addSingleResult drops hits on the layer 0
  // part.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* info = static_cast<const physics_detail::ObjectInfo*>(o->getUserPointer());
    if (!info || (info->layerBits & mask) == 0) return false;
    if (info->kind == physics_detail::Placement::Trigger && !hitTriggers) return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = -1;
    // For a compound shape Bullet puts the child's index here; -1 stands for an object with a
    // single shape.
    if (r.m_localShapeInfo) child = r.m_localShapeInfo->m_triangleIndex;
    physics_detail::ColliderRecord* c = impl->ColliderFor(r.m_collisionObject, child);
    // Returning the fraction unchanged leaves the ray at its length, so a rejected collider does
    // not hide one behind it.
    if (!c || (physics_detail::LayerBit(c->layer) & mask) == 0) return m_closestHitFraction;
    if (c->placement == physics_detail::Placement::Trigger && !hitTriggers) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_hitFraction, n.normalized(), c});
    m_collisionObject = r.m_collisionObject;
    // The fraction stays at 1, so farther hits keep coming. Otherwise it shrinks: a hit at 4 m on
    // a 10 m ray leaves 0.4, and what lies beyond is passed over.
    if (all) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

bool HitsTriggers(QueryTriggerInteraction triggers, bool globalSetting) {
  return triggers == QueryTriggerInteraction::Collide ||
         (triggers == QueryTriggerInteraction::UseGlobal && globalSetting);
}

// Casts `ray` for `length` metres, collecting what it meets into `cb`.
void CastRay(const physics_detail::Impl& impl, const Ray& ray, float length, uint32_t layerMask, bool hitTriggers,
             RayCollector& cb) {
  // Set before the cast, because addSingleResult looks colliders up through it.
  cb.impl = &impl;
  cb.mask = layerMask;
  cb.hitTriggers = hitTriggers;
  cb.from = ToBt(ray.origin);
  cb.to = ToBt(ray.origin + ray.direction * length);
  impl.dynamics->rayTest(cb.from, cb.to, cb);
}

RaycastHit ToHit(const Ray& ray, float length, const RayCollector::Hit& h) {
  RaycastHit hit;
  // `length` must be the one given to CastRay: fraction 0.25 of 20 gives 5, which is metres if the
  // direction is a unit vector.
  hit.distance = h.fraction * length;
  hit.point = ray.origin + ray.direction * hit.distance;
  hit.normal = FromBt(h.normal);
  hit.collider = h.collider->collider;
  hit.rigidbody = h.collider->body ? h.collider->body->rb : nullptr;
  // A hit on a body's child collider reports the body's transform, not the child's.
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &hit.collider->transform();
  return hit;
}

bool NearerHit(const RayCollector::Hit& x, const RayCollector::Hit& y) { return x.fraction < y.fraction; }

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  // Written as a negation so that NaN is refused too; the second test catches a zero direction.
  if (!(maxDistance > 0.0f) || glm::length(ray.direction) < 0.5f) return out;
  SyncForQuery(layerMask);
  // An infinite distance would make the ray's end point infinite or NaN.
  const float length = std::min(maxDistance, 1.0e5f);
  RayCollector cb;
  cb.all = true;
  CastRay(*impl_, ray, length, layerMask, HitsTriggers(triggers, queriesHitTriggers_), cb);
  // Hits arrive in Bullet's traversal order, not by distance; equal fractions keep that order.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), NearerHit);
  out.reserve(cb.hits.size());
  for (const auto& h : cb.hits) out.push_back(ToHit(ray, length, h));
  return out;
}

// `hit` is written only when the result is true.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
  if (!(maxDistance > 0.0f) || glm::length(ray.direction) < 0.5f) return false;
  SyncForQuery(layerMask);
  const float length = std::min(maxDistance, 1.0e5f);
  RayCollector cb;
  CastRay(*impl_, ray, length, layerMask, HitsTriggers(triggers, queriesHitTriggers_), cb);
  if (cb.hits.empty()) return false;
  // Several hits may be stored, since a far one can be reported before a nearer one.
  hit = ToHit(ray, length, *std::min_element(cb.hits.begin(), cb.hits.end(), NearerHit));
  return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

}  // namespace engine
