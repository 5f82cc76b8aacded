// PhysicsWorld facet: contacts — the material pass before the solver, the
// pairs gathered from Bullet's manifolds after the step, and their delivery.
#include "engine/physics/physics_impl.h"
#include "engine/scene/scene_changes.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine::physics_detail {
namespace {

// Solid contacts count as touching within this distance; triggers only when they overlap.
constexpr float kTouchDistance = 0.01f;
// Below this sliding speed a contact uses static friction.
constexpr float kStickSpeed = 0.05f;

bool HearsStay(const Component& c, bool trigger) { return trigger ? c.hearsTriggerStay() : c.hearsCollisionStay(); }

bool AnyHearsStay(const GameObject* go, bool trigger) {
  if (!go) return false;
  for (const auto& c : go->components())
    if (HearsStay(*c, trigger)) return true;
  return false;
}

// Whether a stay reaches anyone: most resting contacts (bricks on the
// ground, limbs on limbs) have no stay handler on either side.
bool StayIsHeard(const PairState& p) {
  for (const ColliderRecord* c : {p.a, p.b}) {
    if (AnyHearsStay(&c->collider->gameObject(), p.trigger)) return true;
    if (c->body && AnyHearsStay(&c->body->rb->gameObject(), p.trigger)) return true;
  }
  return false;
}

}  // namespace

ColliderRecord* Impl::ColliderFor(const btCollisionObject* o, int childIndex) const {
  auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
  if (!info) return nullptr;
  if (info->single) return info->single;
  const btCollisionShape* shape = o->getCollisionShape();
  if (!shape->isCompound()) return nullptr;
  auto* compound = static_cast<const btCompoundShape*>(shape);
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  auto* part = static_cast<ColliderRecord*>(compound->getChildShape(childIndex)->getUserPointer());
  PELLOMAR_ASSERT(!part || (part->impl == this && part->body == info->body),
                  "a compound child names a part of another body");
  return part;
}

void Impl::PrepareContactMaterials() {
  const float defaultFriction = PhysicMaterial::Default().dynamicFriction;
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
    auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
    const BodyRecord* b0 = i0 && i0->kind == Placement::Part ? i0->body : nullptr;
    const BodyRecord* b1 = i1 && i1->kind == Placement::Part ? i1->body : nullptr;
    for (int k = 0; k < points; ++k) {
      btManifoldPoint& pt = m->getContactPoint(k);
      ColliderRecord* c0 = ColliderFor(o0, pt.m_index0);
      ColliderRecord* c1 = ColliderFor(o1, pt.m_index1);
      if (!c0 || !c1) continue;
      const std::shared_ptr<PhysicMaterial>& m0 = c0->collider->sharedMaterial();
      const std::shared_ptr<PhysicMaterial>& m1 = c1->collider->sharedMaterial();
      if (!m0 && !m1) {
        pt.m_combinedFriction = defaultFriction;
        pt.m_combinedRestitution = 0.0f;
        continue;
      }
      const PhysicMaterial& a = m0 ? *m0 : PhysicMaterial::Default();
      const PhysicMaterial& b = m1 ? *m1 : PhysicMaterial::Default();
      // Judged on the velocities the last step ended with: this step's gravity
      // is already in the current ones and would make every resting body slide.
      btVector3 rel(0, 0, 0);
      if (b0)
        rel += b0->settledLinear +
               b0->settledAngular.cross(pt.getPositionWorldOnA() - o0->getWorldTransform().getOrigin());
      if (b1)
        rel -= b1->settledLinear +
               b1->settledAngular.cross(pt.getPositionWorldOnB() - o1->getWorldTransform().getOrigin());
      const btVector3 tangent = rel - pt.m_normalWorldOnB * rel.dot(pt.m_normalWorldOnB);
      const bool sticking = tangent.length2() < kStickSpeed * kStickSpeed;
      const float fa = sticking ? a.SafeStaticFriction() : a.SafeDynamicFriction();
      const float fb = sticking ? b.SafeStaticFriction() : b.SafeDynamicFriction();
      pt.m_combinedFriction = PhysicMaterial::Combine(fa, a.frictionCombine, fb, b.frictionCombine);
      pt.m_combinedRestitution =
          PhysicMaterial::Combine(a.SafeBounciness(), a.bounceCombine, b.SafeBounciness(), b.bounceCombine);
    }
  }
}

Event Impl::MakeEvent(const PairState& p, EventType type) const {
  PELLOMAR_ASSERT(p.a && p.b && p.a->collider && p.b->collider, "a contact pair without its two colliders");
  Event e;
  e.a = Ref<Collider>(p.a->collider);
  e.b = Ref<Collider>(p.b->collider);
  if (p.a->body) e.bodyA = Ref<Rigidbody>(p.a->body->rb);
  if (p.b->body) e.bodyB = Ref<Rigidbody>(p.b->body->rb);
  e.type = type;
  e.trigger = p.trigger;
  if (type != EventType::Exit) {
    e.contacts = p.contacts.data();
    e.contactCount = p.contacts.size();
    e.impulse = p.impulse;
    e.relativeVelocity = p.relativeVelocity;
  }
  e.key = PairKey(p.a->id, p.b->id);
  return e;
}

bool Impl::KeepResting(const btPersistentManifold& m, uint64_t step, size_t& seen) {
  const int points = m.getNumContacts();
  PairState* kept[4] = {};  // a manifold holds at most four points
  int count = 0;
  for (int k = 0; k < points && k < 4; ++k) {
    const btManifoldPoint& pt = m.getContactPoint(k);
    if (pt.getDistance() > kTouchDistance) continue;
    ColliderRecord* c0 = ColliderFor(m.getBody0(), pt.m_index0);
    ColliderRecord* c1 = ColliderFor(m.getBody1(), pt.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    auto it = pairs.find(PairKey(c0->id, c1->id));
    if (it == pairs.end() || it->second.trigger) return false;
    PairState& pair = it->second;
    if (pair.seenStep != step && pair.seenStep + 1 != step) return false;
    kept[count++] = &pair;
  }
  for (int k = 0; k < count; ++k)
    if (kept[k]->seenStep != step) {
      kept[k]->seenStep = step;
      ++seen;
    }
  return true;
}

void Impl::GatherContacts() {
  const uint64_t step = stepIndex;
  std::vector<TouchedPair>& touched = touchedPairs;
  touched.clear();
  size_t seen = 0;  // pairs marked seen in this step, each once
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
    auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
    if (!i0 || !i1) continue;
    // Resting piles (crumbled walls, fallen shards) stay quiet: bodies asleep on
    // each other or on the ground hear no stay while they sleep, and no exit.
    if (!o0->isActive() && !o1->isActive() && KeepResting(*m, step, seen)) continue;
    const bool trigger = i0->kind == Placement::Trigger || i1->kind == Placement::Trigger;
    const float threshold = trigger ? 0.0f : kTouchDistance;
    PairState* pair = nullptr;
    uint64_t pairKey = 0;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > threshold) continue;
      ColliderRecord* c0 = ColliderFor(o0, pt.m_index0);
      ColliderRecord* c1 = ColliderFor(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const uint64_t key = PairKey(c0->id, c1->id);
      if (!pair || key != pairKey) {
        pairKey = key;
        auto [it, inserted] = pairs.try_emplace(key);
        pair = &it->second;
        if (inserted) {
          pair->a = c0->id < c1->id ? c0 : c1;
          pair->b = c0->id < c1->id ? c1 : c0;
          pair->trigger = trigger;
        } else if (pair->trigger != trigger && pair->seenStep != step) {
          // A collider switched between solid and trigger: the old contact ends.
          events.push_back(MakeEvent(*pair, EventType::Exit));
          pair->seenStep = 0;
          pair->trigger = trigger;
          pair->deafAt = ~uint64_t{0};  // a trigger's stays go to other handlers
        }
        if (pair->seenStep != step) {
          const bool entering = pair->seenStep == 0 || pair->seenStep + 1 != step;
          pair->seenStep = step;
          ++seen;
          pair->contacts.clear();
          pair->impulse = Vec3(0.0f);
          const Vec3 va = pair->a->body ? pair->a->body->preStepVelocity : Vec3(0.0f);
          const Vec3 vb = pair->b->body ? pair->b->body->preStepVelocity : Vec3(0.0f);
          pair->relativeVelocity = vb - va;
          touched.push_back({pair, entering});
        }
      }
      const Vec3 normal = FromBt(pt.m_normalWorldOnB) * (c0 == pair->a ? 1.0f : -1.0f);
      ContactRecord rec;
      rec.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      rec.normal = normal;
      rec.separation = pt.getDistance();
      pair->contacts.push_back(rec);
      pair->impulse += normal * pt.getAppliedImpulse();
    }
  }
  for (const TouchedPair& t : touched) {
    PairState& pair = *t.pair;
    // Two in three stays have no handler on either side: no event is made for them.
    if (!t.entering) {
      if (pair.deafAt == scene_changes::listeners) continue;
      if (!StayIsHeard(pair)) {
        pair.deafAt = scene_changes::listeners;
        continue;
      }
    }
    events.push_back(MakeEvent(pair, t.entering ? EventType::Enter : EventType::Stay));
  }
  // Every pair seen: none has ended, and the walk over them all is spared.
  if (seen == pairs.size()) return;
  std::vector<uint64_t> gone;
  for (const auto& [key, p] : pairs)
    if (p.seenStep != step) gone.push_back(key);
  std::sort(gone.begin(), gone.end());
  for (uint64_t key : gone) {
    auto it = pairs.find(key);
    if (it->second.seenStep != 0) events.push_back(MakeEvent(it->second, EventType::Exit));
    pairs.erase(it);
  }
}

namespace {

// Every component of an active object hears about its contacts, enabled or
// not: the game's contact handlers count on it.
template <class F>
void CallComponents(GameObject* go, const Event& e, F&& call) {
  if (!go) return;
  const Ref<GameObject> alive(go);
  for (size_t i = 0; alive && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    // Stays go only to the components that handle them: one call finds out.
    if (e.type == EventType::Stay && !HearsStay(*c, e.trigger)) continue;
    if (!go->activeInHierarchy() || go->isDestroying()) return;
    if (!e.a || !e.b) return;
    call(*c);
  }
}

}  // namespace

void Impl::DeliverEvent(const Event& e) {
  for (int side = 0; side < 2; ++side) {
    Collider* self = side == 0 ? e.a.get() : e.b.get();
    Collider* other = side == 0 ? e.b.get() : e.a.get();
    if (!self || !other) return;
    const Ref<Rigidbody>& selfBody = side == 0 ? e.bodyA : e.bodyB;
    const Ref<Rigidbody>& otherBody = side == 0 ? e.bodyB : e.bodyA;
    Collision col;
    col.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
    col.impulse = side == 0 ? e.impulse : -e.impulse;
    col.contacts_ = e.contacts;
    col.contactCount_ = e.contactCount;
    col.flipped_ = side == 1;
    col.self_ = self;
    auto call = [&](Component& c) {
      Collider* o = side == 0 ? e.b.get() : e.a.get();
      if (!o) return;
      // Read afresh for each component: an earlier one may have destroyed the other body.
      col.collider = o;
      col.rigidbody = otherBody.get();
      col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &o->gameObject();
      col.transform = &col.gameObject->transform();
      if (e.trigger) {
        switch (e.type) {
          case EventType::Enter: c.OnTriggerEnter(*o); break;
          case EventType::Stay: c.OnTriggerStay(*o); break;
          case EventType::Exit: c.OnTriggerExit(*o); break;
        }
      } else {
        switch (e.type) {
          case EventType::Enter: c.OnCollisionEnter(col); break;
          case EventType::Stay: c.OnCollisionStay(col); break;
          case EventType::Exit: c.OnCollisionExit(col); break;
        }
      }
    };
    GameObject* own = &self->gameObject();
    CallComponents(own, e, call);
    // The body may have been destroyed by a callback on the collider's own object.
    if (selfBody && e.a && e.b) {
      if (GameObject* bodyObject = &selfBody->gameObject(); bodyObject != own) CallComponents(bodyObject, e, call);
    }
  }
}

void Impl::Deliver() {
  if (owner.world().isTearingDown()) {
    events.clear();
    pendingExits.Clear();
    return;
  }
  ++delivering;
  std::vector<Event> exits = pendingExits.TakeAll();
  for (const Event& e : exits) DeliverEvent(e);
  // The outermost delivery reuses one buffer; events made by its callbacks
  // gather in `events` for the next step.
  std::vector<Event> nested;
  std::vector<Event>& batch = delivering == 1 ? deliveryBatch : nested;
  batch.swap(events);
  for (const Event& e : batch) {
    // A collider taken out of the simulation by an earlier callback gets its exit
    // from the pending list at the next step instead.
    if (e.type != EventType::Exit) {
      Collider* a = e.a.get();
      Collider* b = e.b.get();
      if (!a || !b || !a->record_ || !b->record_) continue;
    }
    // A stay made here had a handler when gathered; one that has since gone
    // deaf is passed over component by component.
    DeliverEvent(e);
  }
  batch.clear();
  if (--delivering == 0) graveyard.clear();
}

}  // namespace engine::physics_detail
