// PhysicsWorld facet: settings — gravity and filtering (the layer matrix and
// pairs of colliders that ignore each other).
#include "engine/log/log.h"
#include "engine/physics/physics_impl.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace physics_detail {

uint32_t Impl::CollidesWith(uint32_t layerBits) const {
  uint32_t out = 0;
  for (int i = 0; i < 32; ++i)
    if (layerBits & (1u << i)) out |= layers.rows()[static_cast<size_t>(i)];
  return out;
}

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  auto* i0 = static_cast<ObjectInfo*>(o0->getUserPointer());
  auto* i1 = static_cast<ObjectInfo*>(o1->getUserPointer());
  if (!i0 || !i1) return false;
  return impl->ObjectsMayCollide(*i0, *i1);
}

// Pairing rules: nothing happens without a body; solid pairs need a body that
// is not kinematic; triggers pair with kinematic bodies too.
bool Impl::ObjectsMayCollide(const ObjectInfo& a, const ObjectInfo& b) const {
  if (a.body && a.body == b.body) return false;
  const bool trigger = a.kind == Placement::Trigger || b.kind == Placement::Trigger;
  if (trigger) {
    if (!a.body && !b.body) return false;
  } else if (!a.dynamic && !b.dynamic) {
    return false;
  } else if (a.immovable && b.immovable) {
    return false;
  }
  if ((a.collidesWith & b.layerBits) == 0) return false;
  if (a.single && b.single && a.single->mayIgnore && b.single->mayIgnore &&
      ignoredPairs.count(PairKey(a.single->id, b.single->id)))
    return false;
  return true;
}

// Only what sits on one of the two layers is filtered again.
void Impl::RefilterLayers(uint32_t layerBits) {
  Flag();
  for (auto& b : bodies)
    if (b->info.layerBits & layerBits) b->refilter = true;
  for (auto& c : colliders)
    if (c->placement != Placement::Part && (LayerBit(c->layer) & layerBits)) c->objectDirty = true;
}

bool Impl::CollidersMayCollide(const ColliderRecord& a, const ColliderRecord& b) const {
  if ((layers.rows()[static_cast<size_t>(a.layer & 31)] & LayerBit(b.layer)) == 0) return false;
  return !a.mayIgnore || !b.mayIgnore || !ignoredPairs.count(PairKey(a.id, b.id));
}
}  // namespace physics_detail

void PhysicsWorld::SetGravity(const Vec3& g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    log::Warn("gravity ({}, {}, {}) refused: not finite", g.x, g.y, g.z);
    return;
  }
  gravity_ = g;
  for (auto& b : impl_->bodies)
    if (b->body && b->inWorld) b->body->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  // A rule already in place (or refused) changes nothing: nothing is
  // refiltered, nothing woken.
  if (!impl_->layers.SetIgnore(a, b, ignore)) return;
  impl_->RefilterLayers(physics_detail::LayerBit(a) | physics_detail::LayerBit(b));
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  return impl_->layers.Ignores(a, b);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const uint64_t key = physics_detail::Impl::PairKey(a.physicsId(), b.physicsId());
  if (ignore ? !impl_->ignoredPairs.insert(key).second : impl_->ignoredPairs.erase(key) == 0) return;
  const uint32_t ids[2] = {a.physicsId(), b.physicsId()};
  for (int side = 0; side < 2; ++side) {
    std::vector<uint32_t>& partners = impl_->ignoredPartners[ids[side]];
    if (ignore) {
      partners.push_back(ids[1 - side]);
    } else {
      partners.erase(std::remove(partners.begin(), partners.end(), ids[1 - side]), partners.end());
      if (partners.empty()) impl_->ignoredPartners.erase(ids[side]);
    }
  }
  if (ignore) {
    for (Collider* c : {&a, &b}) {
      c->mayIgnorePairs_ = true;
      if (c->record_) c->record_->mayIgnore = true;
    }
  }
  // Pairs already found must be filtered again: rebuild what holds the two.
  impl_->Flag();
  for (Collider* c : {&a, &b}) {
    if (!c->record_) continue;
    if (c->record_->placement == physics_detail::Placement::Part)
      c->record_->body->dirty = true;
    else
      c->record_->objectDirty = true;
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  return impl_->ignoredPairs.count(physics_detail::Impl::PairKey(a.physicsId(), b.physicsId())) != 0;
}

}  // namespace engine
