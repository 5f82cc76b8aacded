// PhysicsWorld facet: components registering and leaving, and the rebuilds
// that bring the Bullet side in line with the scene before a step or a query.
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/component_cast.h"
#include "engine/scene/scene_changes.h"
#include "engine/scene/world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

float Volume(const Collider& c) {
  switch (c.shape()) {
    case Collider::Shape::Box: {
      const Vec3 s = static_cast<const BoxCollider&>(c).WorldSize();
      return s.x * s.y * s.z;
    }
    case Collider::Shape::Sphere: {
      const float r = static_cast<const SphereCollider&>(c).WorldRadius();
      return 4.0f / 3.0f * kPi * r * r * r;
    }
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      const float r = cap.WorldRadius();
      return kPi * r * r * cap.WorldSegmentLength() + 4.0f / 3.0f * kPi * r * r * r;
    }
  }
  return 1.0f;
}

// Half the thickness of a collider: the radius of the ball a continuous sweep
// may stand in for it with.
float HalfThickness(const Collider& c) {
  switch (c.shape()) {
    case Collider::Shape::Box: {
      const Vec3 s = static_cast<const BoxCollider&>(c).WorldSize();
      return 0.5f * std::min({s.x, s.y, s.z});
    }
    case Collider::Shape::Sphere: return static_cast<const SphereCollider&>(c).WorldRadius();
    case Collider::Shape::Capsule: return static_cast<const CapsuleCollider&>(c).WorldRadius();
  }
  return 0.0f;
}

btVector3 Factors(RigidbodyConstraints c, bool rotation) {
  using RC = RigidbodyConstraints;
  if (rotation)
    return {HasFlag(c, RC::FreezeRotationX) ? 0.0f : 1.0f, HasFlag(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
            HasFlag(c, RC::FreezeRotationZ) ? 0.0f : 1.0f};
  return {HasFlag(c, RC::FreezePositionX) ? 0.0f : 1.0f, HasFlag(c, RC::FreezePositionY) ? 0.0f : 1.0f,
          HasFlag(c, RC::FreezePositionZ) ? 0.0f : 1.0f};
}

}  // namespace

// --- registration from the components ---

void Impl::AddCollider(Collider& c) {
  if (c.record_) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->impl = this;
  rec->collider = &c;
  rec->id = c.physicsId();
  rec->gameObject = &c.gameObject();
  rec->transform = &c.transform();
  rec->layer = c.gameObject().layer();
  rec->mayIgnore = c.mayIgnorePairs_;
  c.record_ = rec.get();
  colliders.push_back(std::move(rec));
  attachmentsDirty = true;
  Flag();
}

void Impl::QueueExitsOf(ColliderRecord& c) {
  std::vector<uint64_t> keys;
  for (const auto& [key, p] : pairs)
    if (p.a == &c || p.b == &c) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  for (uint64_t key : keys) {
    auto it = pairs.find(key);
    if (it->second.seenStep != 0) pendingExits.Push(MakeEvent(it->second, EventType::Exit));
    if (delivering > 0) graveyard.push_back(std::move(it->second));
    pairs.erase(it);
  }
}

void Impl::RemoveCollider(Collider& c) {
  ColliderRecord* rec = c.record_;
  if (!rec) return;
  PELLOMAR_ASSERT(rec->collider == &c && rec->impl == this, "the collider record of '{}' belongs elsewhere",
                  c.gameObject().name());
  QueueExitsOf(*rec);
  DetachCollider(*rec);
  RemoveOwnObject(*rec);
  c.record_ = nullptr;
  auto it = std::find_if(colliders.begin(), colliders.end(), [&](auto& r) { return r.get() == rec; });
  PELLOMAR_ASSERT(it != colliders.end(), "the collider on '{}' has a record this world does not own",
                  c.gameObject().name());
  colliders.erase(it);
}

void Impl::ColliderDestroyed(Collider& c) {
  // Exits of a collider that goes away are delivered now, while it still exists.
  std::vector<Event> now = pendingExits.TakeFor(c);
  const uint32_t id = c.physicsId();
  if (auto own = ignoredPartners.find(id); own != ignoredPartners.end()) {
    for (uint32_t other : own->second) {
      ignoredPairs.erase(PairKey(id, other));
      auto theirs = ignoredPartners.find(other);
      if (theirs == ignoredPartners.end()) continue;
      std::vector<uint32_t>& list = theirs->second;
      list.erase(std::remove(list.begin(), list.end(), id), list.end());
      if (list.empty()) ignoredPartners.erase(theirs);
    }
    ignoredPartners.erase(own);
  }
  if (owner.world().isTearingDown()) return;
  ++delivering;
  for (const Event& e : now) DeliverEvent(e);
  if (--delivering == 0) graveyard.clear();
}

void Impl::AddBody(Rigidbody& rb) {
  if (rb.record_) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->impl = this;
  rec->rb = &rb;
  rec->transform = &rb.transform();
  rb.record_ = rec.get();
  bodies.push_back(std::move(rec));
  // Only colliders at or below it can have it as their nearest body.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
    if (c->record_) c->record_->attachPending = true;
  attachmentsDirty = true;
  writeOrderDirty = true;
  Flag();
}

void Impl::RemoveBody(Rigidbody& rb) {
  BodyRecord* rec = rb.record_;
  if (!rec) return;
  PELLOMAR_ASSERT(rec->rb == &rb, "the body record of '{}' belongs to another rigid body", rb.gameObject().name());
  if (rec->body) {
    rb.velocity_ = FromBt(rec->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(rec->body->getAngularVelocity());
  }
  for (auto& j : joints) {
    if (j->a != rec && j->b != rec) continue;
    if (j->constraint) {
      dynamics->removeConstraint(j->constraint.get());
      j->constraint.reset();
    }
    if (j->a && j->a != rec && j->a->body) j->a->body->activate(true);
    if (j->b && j->b != rec && j->b->body) j->b->body->activate(true);
    j->a = j->b = nullptr;
    j->dirty = true;
    jointsDirty = true;
  }
  if (rec->inWorld) dynamics->removeRigidBody(rec->body.get());
  rec->inWorld = false;
  // Its colliders fall back to another ancestor's body or become static.
  const auto parts = rec->parts;
  const auto triggers = rec->triggers;
  for (ColliderRecord* c : parts) {
    DetachCollider(*c);
    c->attachPending = true;
  }
  for (ColliderRecord* c : triggers) {
    DetachCollider(*c);
    RemoveOwnObject(*c);
    c->attachPending = true;
  }
  rb.record_ = nullptr;
  auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& r) { return r.get() == rec; });
  PELLOMAR_ASSERT(it != bodies.end(), "the rigid body on '{}' has a record this world does not own",
                  rb.gameObject().name());
  bodies.erase(it);
  attachmentsDirty = true;
  writeOrderDirty = true;
  Flag();
}

void Impl::AddJoint(Joint& j) {
  if (j.record_) return;
  auto rec = std::make_unique<JointRecord>();
  rec->impl = this;
  rec->joint = &j;
  j.record_ = rec.get();
  joints.push_back(std::move(rec));
  jointsDirty = true;
  Flag();
}

void Impl::RemoveJoint(Joint& j) {
  JointRecord* rec = j.record_;
  if (!rec) return;
  if (rec->constraint) dynamics->removeConstraint(rec->constraint.get());
  // The bodies are free at once: wake them so they react this very step.
  if (rec->a && rec->a->body) rec->a->body->activate(true);
  if (rec->b && rec->b->body) rec->b->body->activate(true);
  j.record_ = nullptr;
  auto it = std::find_if(joints.begin(), joints.end(), [&](auto& r) { return r.get() == rec; });
  PELLOMAR_ASSERT(it != joints.end(), "the joint on '{}' has a record this world does not own",
                  j.gameObject().name());
  joints.erase(it);
}

void Impl::DetachCollider(ColliderRecord& c) {
  Flag();
  if (BodyRecord* b = c.body) {
    auto& list = c.placement == Placement::Part ? b->parts : b->triggers;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    if (c.placement == Placement::Part) {
      b->dirty = true;
      if (c.shape) {
        c.shape->setUserPointer(nullptr);
        b->retired.push_back(std::move(c.shape));
      }
    }
  }
  c.body = nullptr;
  if (c.placement == Placement::Part) c.shape.reset();
  c.placement = Placement::None;
  c.objectDirty = true;
}

void Impl::RemoveOwnObject(ColliderRecord& c) {
  Flag();
  if (c.object && c.inWorld) dynamics->removeCollisionObject(c.object.get());
  c.inWorld = false;
  c.object.reset();
  if (c.placement != Placement::Part) c.shape.reset();
  c.objectDirty = true;
}

BodyRecord* Impl::FindBodyFor(const Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent()) {
    GameObject& go = t->gameObject();
    if (!go.activeInHierarchy()) continue;
    for (const auto& comp : go.components())
      if (auto* rb = ComponentCast<Rigidbody>(comp.get()); rb && rb->record_) return rb->record_;
  }
  return nullptr;
}

void Impl::Reattach(ColliderRecord& c) {
  BodyRecord* body = FindBodyFor(*c.collider);
  const bool trigger = c.collider->isTrigger();
  const Placement want = trigger ? Placement::Trigger : body ? Placement::Part : Placement::Static;
  if (want == c.placement && body == c.body) return;
  DetachCollider(c);
  RemoveOwnObject(c);
  c.placement = want;
  c.body = body;
  if (body) {
    (want == Placement::Part ? body->parts : body->triggers).push_back(&c);
    if (want == Placement::Part) body->dirty = true;
  }
  c.objectDirty = want != Placement::Part;
  if (body && want == Placement::Trigger && !body->dirty) {
    // The trigger's offset comes from the body's frame; rebuilding the body sets it.
    body->dirty = true;
  }
}

std::unique_ptr<btCollisionShape> Impl::MakeShape(ColliderRecord& rec) const {
  const Collider& c = *rec.collider;
  std::unique_ptr<btCollisionShape> shape;
  switch (c.shape()) {
    case Collider::Shape::Box: {
      const Vec3 half = glm::max(static_cast<const BoxCollider&>(c).WorldSize() * 0.5f, Vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps its margin inside the box; thin boxes need a thinner one.
      const float margin = std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z}));
      box->setMargin(margin);
      shape = std::move(box);
      break;
    }
    case Collider::Shape::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(1e-4f, static_cast<const SphereCollider&>(c).WorldRadius()));
      break;
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      const float r = std::max(1e-4f, cap.WorldRadius());
      const float seg = cap.WorldSegmentLength();
      if (cap.direction() == CapsuleCollider::kX)
        shape = std::make_unique<btCapsuleShapeX>(r, seg);
      else if (cap.direction() == CapsuleCollider::kZ)
        shape = std::make_unique<btCapsuleShapeZ>(r, seg);
      else
        shape = std::make_unique<btCapsuleShape>(r, seg);
      break;
    }
  }
  shape->setUserPointer(&rec);
  rec.builtScale = c.transform().lossyScale();
  return shape;
}

btTransform Impl::BodyPoseFromObject(const BodyRecord& b) const {
  const Transform& t = *b.transform;
  return Pose(t.position(), t.rotation()) * b.principal;
}

void Impl::ApplyBodyProperties(BodyRecord& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const bool kinematic = rb.isKinematic_;
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  if (kinematic)
    body.setMassProps(0, btVector3(0, 0, 0));
  else
    body.setMassProps(rb.mass_, b.inertia);
  body.updateInertiaTensor();
  body.setDamping(0, 0);  // ours is applied before the step
  body.setSleepingThresholds(kSleepLinear, kSleepAngular);
  body.setLinearFactor(Factors(rb.constraints_, false));
  body.setAngularFactor(Factors(rb.constraints_, true));
  body.setGravity(btVector3(0, 0, 0));
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.info.kind = Placement::Part;
  b.info.body = &b;
  b.info.dynamic = !kinematic;
  b.info.immovable = rb.FrozenOnEveryAxis();
  b.info.single = b.parts.size() == 1 ? b.parts[0] : nullptr;
  uint32_t bits = 0;
  for (ColliderRecord* c : b.parts) bits |= LayerBit(c->layer);
  b.info.layerBits = bits;
  b.info.collidesWith = CollidesWith(bits);
  body.setUserPointer(&b.info);
  ApplyContinuous(b);
}

// Bullet's threshold and swept radius hold the body's setting; the sweeps
// themselves are ours (physics_world_sweeps.cpp).
void Impl::ApplyContinuous(BodyRecord& b) {
  const float radius = b.rb->isKinematic_ ? 0.0f : std::max(0.0f, b.rb->EffectiveCcdRadius());
  b.body->setCcdMotionThreshold(radius);
  b.body->setCcdSweptSphereRadius(radius);
}

void Impl::RefreshBody(BodyRecord& b) {
  if (b.inWorld) dynamics->removeRigidBody(b.body.get());
  ApplyBodyProperties(b);
  dynamics->addRigidBody(b.body.get(), -1, -1);
  b.inWorld = true;
  if (b.rb->isKinematic_)
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  else if (b.body->getActivationState() == DISABLE_DEACTIVATION)
    b.body->forceActivationState(ACTIVE_TAG);
  if (b.rb->sleepOnJoin_ && !b.rb->isKinematic_) {
    b.rb->sleepOnJoin_ = false;
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->setActivationState(ISLAND_SLEEPING);
    return;
  }
  b.body->activate(true);
}

void Impl::RebuildBody(BodyRecord& b) {
  Rigidbody& rb = *b.rb;
  Transform& t = rb.transform();
  const Vec3 objPos = t.position();
  const Quat objRot = t.rotation();
  const Quat invRot = glm::inverse(objRot);

  btVector3 linear = ToBt(rb.velocity_), angular = ToBt(rb.angularVelocity_);
  if (b.body) {
    linear = b.body->getLinearVelocity();
    angular = b.body->getAngularVelocity();
  }
  if (b.inWorld) {
    dynamics->removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  // Offsets of the parts and triggers relative to the body's object.
  for (ColliderRecord* c : b.parts) {
    PELLOMAR_ASSERT(c->body == &b && c->collider->record_ == c, "a part of '{}' belongs to another body",
                    rb.gameObject().name());
    c->offsetPosition = invRot * (c->collider->WorldCenter() - objPos);
    c->offsetRotation = Normalized(invRot * c->collider->WorldRotation());
    c->shape = MakeShape(*c);
    c->layer = c->collider->gameObject().layer();
    c->seenVersion = c->collider->transform().version();
  }
  for (ColliderRecord* c : b.triggers) {
    c->offsetPosition = invRot * (c->collider->WorldCenter() - objPos);
    c->offsetRotation = Normalized(invRot * c->collider->WorldRotation());
    c->seenVersion = c->collider->transform().version();
  }

  b.ccdAutoRadius = 0.0f;
  for (ColliderRecord* c : b.parts) {
    const float half = std::max(1e-4f, HalfThickness(*c->collider));
    b.ccdAutoRadius = b.ccdAutoRadius > 0.0f ? std::min(b.ccdAutoRadius, half) : half;
  }

  btCollisionShape* shape = nullptr;
  const float mass = rb.mass_;
  b.compound.reset();
  // One part, however placed, is the body's shape itself, its pose the
  // simulation frame: a compound around it would cost a child dispatch on every pair.
  const bool simple = b.parts.size() == 1 &&
                      (!rb.centerOfMassSet_ ||
                       (glm::length(rb.centerOfMass_) < 1e-6f && glm::length(b.parts[0]->offsetPosition) < 1e-6f &&
                        std::abs(std::abs(b.parts[0]->offsetRotation.w) - 1.0f) < 1e-6f));
  if (b.parts.empty()) {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
    b.principal = btTransform::getIdentity();
    if (rb.centerOfMassSet_) b.principal.setOrigin(ToBt(rb.centerOfMass_));
    b.inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a ball of half a metre
  } else if (simple) {
    shape = b.parts[0]->shape.get();
    b.principal = Pose(b.parts[0]->offsetPosition, b.parts[0]->offsetRotation);
    shape->calculateLocalInertia(mass, b.inertia);
  } else {
    btCompoundShape gathered(false, static_cast<int>(b.parts.size()));
    std::vector<btScalar> masses;
    float totalVolume = 0.0f;
    for (ColliderRecord* c : b.parts) totalVolume += std::max(1e-9f, Volume(*c->collider));
    for (ColliderRecord* c : b.parts) {
      gathered.addChildShape(Pose(c->offsetPosition, c->offsetRotation), c->shape.get());
      masses.push_back(mass * std::max(1e-9f, Volume(*c->collider)) / totalVolume);
    }
    gathered.calculatePrincipalAxisTransform(masses.data(), b.principal, b.inertia);
    if (rb.centerOfMassSet_) b.principal.setOrigin(ToBt(rb.centerOfMass_));
    const btTransform inv = b.principal.inverse();
    b.compound = std::make_unique<btCompoundShape>(b.parts.size() > 8, static_cast<int>(b.parts.size()));
    for (ColliderRecord* c : b.parts) {
      c->inBody = inv * Pose(c->offsetPosition, c->offsetRotation);
      b.compound->addChildShape(c->inBody, c->shape.get());
    }
    shape = b.compound.get();
  }
  for (int i = 0; i < 3; ++i)
    if (!(b.inertia[i] > 1e-9f)) b.inertia[i] = 1e-9f;
  b.principalInverse = b.principal.inverse();
  if (b.parts.size() == 1 && simple) b.parts[0]->inBody = btTransform::getIdentity();
  for (ColliderRecord* c : b.triggers) {
    c->inBody = b.principalInverse * Pose(c->offsetPosition, c->offsetRotation);
    c->objectDirty = true;
  }

  const btTransform pose = Pose(objPos, objRot) * b.principal;
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, b.inertia);
    info.m_startWorldTransform = pose;
    b.body = std::make_unique<btRigidBody>(info);
  } else {
    b.body->setCollisionShape(shape);
  }
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.retired.clear();
  RefreshBody(b);
  if (!rb.isKinematic_) {
    b.body->setLinearVelocity(linear);
    b.body->setAngularVelocity(angular);
  }
  b.body->setInterpolationLinearVelocity(b.body->getLinearVelocity());
  b.body->setInterpolationAngularVelocity(b.body->getAngularVelocity());
  b.seenVersion = t.version();
  b.dirty = false;
  b.refilter = false;
  MarkJointsOf(&b);
}

void Impl::RebuildOwnObject(ColliderRecord& c) {
  RemoveOwnObject(c);
  c.shape = MakeShape(c);
  c.layer = c.collider->gameObject().layer();
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(c.shape.get());
  c.info = ObjectInfo{};
  c.info.kind = c.placement;
  c.info.single = &c;
  c.info.body = c.body;
  c.info.dynamic = false;
  c.info.layerBits = LayerBit(c.layer);
  c.info.collidesWith = CollidesWith(c.info.layerBits);
  obj->setUserPointer(&c.info);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.placement == Placement::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  const PhysicMaterial& m = c.collider->EffectiveMaterial();
  obj->setFriction(m.SafeDynamicFriction());
  obj->setRestitution(m.SafeBounciness());
  if (c.body && c.body->body) {
    obj->setWorldTransform(c.body->body->getWorldTransform() * c.inBody);
  } else {
    obj->setWorldTransform(Pose(c.collider->WorldCenter(), c.collider->WorldRotation()));
  }
  c.object = std::move(obj);
  c.placed = false;
  dynamics->addCollisionObject(c.object.get(), -1, -1);
  // Triggers stay awake so that sleeping and kinematic bodies are still seen.
  c.object->forceActivationState(c.placement == Placement::Trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.inWorld = true;
  c.objectDirty = false;
  c.seenVersion = c.collider->transform().version();
}

// Brings the Bullet side in line with the scene's structure.
void Impl::ApplyStructure() {
  // Without a transform touched or a layer set since the last pass, no
  // collider's version or layer can differ from what was seen.
  const uint64_t changes = scene_changes::count;
  const bool scan = changes != collidersCheckedAt;
  // While attachments are redone the version checks are skipped, so the next pass must look again.
  collidersCheckedAt = attachmentsDirty ? kNever : changes;
  // Nothing re-parented since the last pass: every collider is on the body it was on.
  const bool reparented = scene_changes::parents != parentsCheckedAt;
  if (scan) parentsCheckedAt = scene_changes::parents;
  for (size_t i = 0, n = scan ? colliders.size() : 0; i < n; ++i) {
    ColliderRecord& c = *colliders[i];
    GameObject& go = *c.gameObject;
    const uint64_t version = c.transform->version();
    if (!attachmentsDirty && version != c.seenVersion && c.placement != Placement::None) {
      // Moved, scaled or re-parented by code (or by its body's object moving).
      const bool onBodyObject = c.body && &go == &c.body->rb->gameObject();
      const bool scaled = !ApproxEqual(c.transform->lossyScale(), c.builtScale);
      if (!onBodyObject && reparented && FindBodyFor(*c.collider) != c.body) {
        Reattach(c);
      } else if (scaled) {
        if (c.placement == Placement::Part)
          c.body->dirty = true;
        else
          c.objectDirty = true;
      } else if (c.body && !onBodyObject) {
        const Transform& bt = *c.body->transform;
        const Quat inv = glm::inverse(bt.rotation());
        const Vec3 p = inv * (c.collider->WorldCenter() - bt.position());
        const Quat q = Normalized(inv * c.collider->WorldRotation());
        if (!ApproxEqual(p, c.offsetPosition) || Angle(q, c.offsetRotation) > 1e-3f) {
          if (c.placement == Placement::Part) {
            c.body->dirty = true;
          } else {
            // A trigger only needs its offset: it is an object of its own.
            c.offsetPosition = p;
            c.offsetRotation = q;
            c.inBody = c.body->principalInverse * Pose(p, q);
            triggersPlacedAfterStep = kNever;  // placed anew at the next query
          }
        }
      }
      // Static colliders keep the old version: PushTransforms moves them.
      if (c.body) c.seenVersion = version;
    }
    if (go.layer() != c.layer) {
      c.layer = go.layer();
      if (c.placement == Placement::Part)
        c.body->dirty = true;
      else
        c.objectDirty = true;
    }
  }
  // What the scan found is flagged on the records it marked.
  if (!scan && !flagged) return;
  flagged = false;
  if (attachmentsDirty) {
    attachmentsDirty = false;
    // Colliders not marked keep their body unless something was re-parented,
    // which this pass's scan skipped: then every one is looked at.
    for (auto& c : colliders) {
      if (reparented || c->attachPending) Reattach(*c);
      c->attachPending = false;
    }
  }
  for (auto& b : bodies) {
    if (b->dirty)
      RebuildBody(*b);
    else if (b->refilter && b->inWorld) {
      // Out of the world and back with its filter data renewed, so Bullet
      // pairs it anew. It wakes: a sleeping body finds its contacts again
      // only awake, and may have lost what held it up.
      b->refilter = false;
      RefreshBody(*b);
    }
  }
  for (auto& c : colliders)
    if (c->placement != Placement::Part && (c->objectDirty || !c->inWorld)) RebuildOwnObject(*c);
  if (jointsDirty) {
    jointsDirty = false;
    for (auto& j : joints) {
      if (j->dirty) RebuildJoint(*j);
      if (j->dirty) jointsDirty = true;  // still waiting for a body
    }
    if (jointsDirty) Flag();  // looked at again in every pass until the body comes
  }
  for (auto& j : joints)
    if (j->framesDirty) UpdateJointFrames(*j);
  if (writeOrderDirty) {
    writeOrderDirty = false;
    writeOrder.clear();
    for (auto& b : bodies) {
      int depth = 0;
      for (Transform* t = b->transform->parent(); t; t = t->parent()) ++depth;
      b->depth = depth;
      writeOrder.push_back(b.get());
    }
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
  }
}

void Impl::TeleportBody(BodyRecord& b, bool sweep) {
  if (!b.body) return;
  const btTransform pose = BodyPoseFromObject(b);
  b.body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from its interpolation pose to
  // its pose: leaving the old one in place makes the move felt by what it meets.
  if (!(sweep && b.rb->isKinematic_)) b.body->setInterpolationWorldTransform(pose);
  if (b.inWorld) dynamics->updateSingleAabb(b.body.get());
  b.body->activate(true);
  b.seenVersion = b.transform->version();
  PlaceTriggers(b);
}

void Impl::PlaceTriggers(BodyRecord& b) {
  for (ColliderRecord* c : b.triggers) {
    if (!c->object || !c->inWorld) continue;
    const btTransform pose = b.body->getWorldTransform() * c->inBody;
    if (c->placed && pose == c->placedPose) continue;
    c->object->setWorldTransform(pose);
    dynamics->updateSingleAabb(c->object.get());
    c->placedPose = pose;
    c->placed = true;
  }
}

void Impl::PushTransforms(uint32_t layerMask) {
  // Only a touched transform has a version its record has not seen.
  if (scene_changes::count == transformsPushedAt) return;
  const bool everything = layerMask == kAllLayers;
  if (everything) transformsPushedAt = scene_changes::count;
  for (auto& b : bodies) {
    if (!b->inWorld || b->transform->version() == b->seenVersion) continue;
    if (!everything && !MeetsLayers(*b, layerMask)) continue;
    // Kinematic bodies moved by code sweep to their new pose; dynamic ones jump.
    TeleportBody(*b, true);
  }
  // Colliders of their own (static ones, and triggers without a body) follow their transforms.
  // The layers are asked first: they are at hand, where a version is a transform away.
  for (auto& c : colliders) {
    if (!c->inWorld || c->body || c->placement == Placement::Part || (c->info.layerBits & layerMask) == 0) continue;
    const uint64_t version = c->transform->version();
    if (version == c->seenVersion) continue;
    c->seenVersion = version;
    c->object->setWorldTransform(Pose(c->collider->WorldCenter(), c->collider->WorldRotation()));
    dynamics->updateSingleAabb(c->object.get());
  }
}

bool Impl::MeetsLayers(const BodyRecord& b, uint32_t layerMask) {
  if (b.info.layerBits & layerMask) return true;
  // Its triggers follow it and a query may ask about them.
  for (const ColliderRecord* c : b.triggers)
    if (LayerBit(c->layer) & layerMask) return true;
  return false;
}

}  // namespace engine::physics_detail
