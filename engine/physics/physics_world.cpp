#include "engine/physics/physics_world.h"

#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace physics_detail {
namespace {

// Solid contacts count as touching within this distance; triggers only when they overlap.
constexpr float kTouchDistance = 0.01f;
// Below this sliding speed a contact uses static friction.
constexpr float kStickSpeed = 0.05f;
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Compound children are filtered one by one (layers, ignored pairs).
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* a = static_cast<const ColliderRecord*>(s0->getUserPointer());
  auto* b = static_cast<const ColliderRecord*>(s1->getUserPointer());
  if (!a || !b) return true;
  return a->impl->CollidersMayCollide(*a, *b);
}

struct ChildFilterInstaller {
  ChildFilterInstaller() {
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
  }
};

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

Vec3 ClampAngular(const Vec3& w, float cap) {
  const float len = glm::length(w);
  return len > cap && len > 0.0f ? w * (cap / len) : w;
}

btVector3 Factors(RigidbodyConstraints c, bool rotation) {
  using RC = RigidbodyConstraints;
  if (rotation)
    return {HasFlag(c, RC::FreezeRotationX) ? 0.0f : 1.0f, HasFlag(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
            HasFlag(c, RC::FreezeRotationZ) ? 0.0f : 1.0f};
  return {HasFlag(c, RC::FreezePositionX) ? 0.0f : 1.0f, HasFlag(c, RC::FreezePositionY) ? 0.0f : 1.0f,
          HasFlag(c, RC::FreezePositionZ) ? 0.0f : 1.0f};
}

// Basis of a character joint: x along the twist axis, z along the swing axis.
btMatrix3x3 JointBasis(const Vec3& axisIn, const Vec3& swingIn) {
  Vec3 x = SafeNormalize(axisIn);
  if (glm::length(x) < 0.5f) x = axis::kRight;
  Vec3 z = swingIn - x * glm::dot(swingIn, x);
  if (glm::length(z) < 1e-4f) {
    z = glm::cross(x, axis::kUp);
    if (glm::length(z) < 1e-4f) z = glm::cross(x, axis::kForward);
  }
  z = glm::normalize(z);
  const Vec3 y = glm::cross(z, x);
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up

Impl::Impl(PhysicsWorld& o) : owner(o) {
  static ChildFilterInstaller installer;
  filter.impl = this;
  dynamics = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration, this);
  dynamics->setGravity(btVector3(0, 0, 0));  // gravity is ours, applied with drag
  dynamics->setForceUpdateAllAabbs(false);
  dynamics->getPairCache()->setOverlapFilterCallback(&filter);
  layerMatrix.fill(~0u);
}

Impl::~Impl() {
  for (auto& j : joints)
    if (j->constraint) dynamics->removeConstraint(j->constraint.get());
  for (auto& b : bodies)
    if (b->inWorld) dynamics->removeRigidBody(b->body.get());
  for (auto& c : colliders)
    if (c->inWorld) dynamics->removeCollisionObject(c->object.get());
  for (auto& j : joints) j->joint->record_ = nullptr;
  for (auto& b : bodies) b->rb->record_ = nullptr;
  for (auto& c : colliders) c->collider->record_ = nullptr;
  joints.clear();
  bodies.clear();
  colliders.clear();
  dynamics.reset();
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  impl_->PrepareContactMaterials();
  btDiscreteDynamicsWorld::solveConstraints(info);
}

// ---------------------------------------------------------------------------
// Filtering

uint32_t Impl::CollidesWith(uint32_t layerBits) const {
  uint32_t out = 0;
  for (int i = 0; i < 32; ++i)
    if (layerBits & (1u << i)) out |= layerMatrix[static_cast<size_t>(i)];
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
  }
  if ((a.collidesWith & b.layerBits) == 0) return false;
  if (a.single && b.single && !ignoredPairs.empty() &&
      ignoredPairs.count(PairKey(a.single->id, b.single->id)))
    return false;
  return true;
}

bool Impl::CollidersMayCollide(const ColliderRecord& a, const ColliderRecord& b) const {
  if ((layerMatrix[static_cast<size_t>(a.layer & 31)] & LayerBit(b.layer)) == 0) return false;
  return ignoredPairs.empty() || !ignoredPairs.count(PairKey(a.id, b.id));
}

// ---------------------------------------------------------------------------
// Registration from the components

void Impl::AddCollider(Collider& c) {
  if (c.record_) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->impl = this;
  rec->collider = &c;
  rec->id = c.physicsId();
  rec->layer = c.gameObject().layer();
  c.record_ = rec.get();
  colliders.push_back(std::move(rec));
  attachmentsDirty = true;
}

void Impl::QueueExitsOf(ColliderRecord& c) {
  std::vector<uint64_t> keys;
  for (const auto& [key, p] : pairs)
    if (p.a == &c || p.b == &c) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  for (uint64_t key : keys) {
    auto it = pairs.find(key);
    if (it->second.seenStep != 0) pendingExits.push_back(MakeEvent(it->second, EventType::Exit));
    if (delivering > 0) graveyard.push_back(std::move(it->second));
    pairs.erase(it);
  }
}

void Impl::RemoveCollider(Collider& c) {
  ColliderRecord* rec = c.record_;
  if (!rec) return;
  QueueExitsOf(*rec);
  DetachCollider(*rec);
  RemoveOwnObject(*rec);
  c.record_ = nullptr;
  auto it = std::find_if(colliders.begin(), colliders.end(), [&](auto& r) { return r.get() == rec; });
  colliders.erase(it);
}

void Impl::ColliderDestroyed(Collider& c) {
  // Exits of a collider that goes away are delivered now, while it still exists.
  std::vector<Event> now;
  for (auto it = pendingExits.begin(); it != pendingExits.end();) {
    if (it->a.get() == &c || it->b.get() == &c) {
      now.push_back(std::move(*it));
      it = pendingExits.erase(it);
    } else {
      ++it;
    }
  }
  const uint32_t id = c.physicsId();
  for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();) {
    if ((*it >> 32) == id || (*it & 0xffffffffu) == id)
      it = ignoredPairs.erase(it);
    else
      ++it;
  }
  if (owner.world().isTearingDown()) return;
  ++delivering;
  for (const Event& e : now) DeliverEvent(e);
  if (--delivering == 0) graveyard.clear();
}

void Impl::AddBody(Rigidbody& rb) {
  if (rb.record_) return;
  auto rec = std::make_unique<BodyRecord>();
  rec->rb = &rb;
  rb.record_ = rec.get();
  bodies.push_back(std::move(rec));
  attachmentsDirty = true;
  writeOrderDirty = true;
}

void Impl::RemoveBody(Rigidbody& rb) {
  BodyRecord* rec = rb.record_;
  if (!rec) return;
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
  for (ColliderRecord* c : parts) DetachCollider(*c);
  for (ColliderRecord* c : triggers) {
    DetachCollider(*c);
    RemoveOwnObject(*c);
  }
  rb.record_ = nullptr;
  auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& r) { return r.get() == rec; });
  bodies.erase(it);
  attachmentsDirty = true;
  writeOrderDirty = true;
}

void Impl::AddJoint(Joint& j) {
  if (j.record_) return;
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &j;
  j.record_ = rec.get();
  joints.push_back(std::move(rec));
  jointsDirty = true;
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
  joints.erase(it);
}

void Impl::DetachCollider(ColliderRecord& c) {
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
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->record_) return rb->record_;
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
  const Transform& t = b.rb->transform();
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
  b.info.single = b.parts.size() == 1 ? b.parts[0] : nullptr;
  uint32_t bits = 0;
  for (ColliderRecord* c : b.parts) bits |= LayerBit(c->layer);
  b.info.layerBits = bits;
  b.info.collidesWith = CollidesWith(bits);
  body.setUserPointer(&b.info);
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

  btCollisionShape* shape = nullptr;
  const float mass = rb.mass_;
  b.compound.reset();
  const bool simple = b.parts.size() == 1 && glm::length(b.parts[0]->offsetPosition) < 1e-6f &&
                      std::abs(std::abs(b.parts[0]->offsetRotation.w) - 1.0f) < 1e-6f &&
                      (!rb.centerOfMassSet_ || glm::length(rb.centerOfMass_) < 1e-6f);
  if (b.parts.empty()) {
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    shape = b.empty.get();
    b.principal = btTransform::getIdentity();
    if (rb.centerOfMassSet_) b.principal.setOrigin(ToBt(rb.centerOfMass_));
    b.inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a ball of half a metre
  } else if (simple) {
    shape = b.parts[0]->shape.get();
    b.principal = btTransform::getIdentity();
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
  dynamics->addCollisionObject(c.object.get(), -1, -1);
  // Triggers stay awake so that sleeping and kinematic bodies are still seen.
  c.object->forceActivationState(c.placement == Placement::Trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.inWorld = true;
  c.objectDirty = false;
  c.seenVersion = c.collider->transform().version();
}

void Impl::MarkJointsOf(BodyRecord* b) {
  for (auto& j : joints) {
    Rigidbody* own = j->joint->body();
    Rigidbody* other = j->joint->connectedBody();
    if ((own && own->record_ == b) || (other && other->record_ == b) || j->a == b || j->b == b) {
      j->dirty = true;
      jointsDirty = true;
    }
  }
}

bool Impl::JointFrames(JointRecord& jr, btTransform& frameA, btTransform& frameB) const {
  Joint& j = *jr.joint;
  if (!jr.a) return false;
  const Transform& ta = jr.a->rb->transform();
  const Vec3 posA = ta.position();
  const Quat rotA = ta.rotation();
  const Vec3 anchorA = glm::inverse(rotA) * (ta.TransformPoint(j.anchor_) - posA);
  btMatrix3x3 basis = btMatrix3x3::getIdentity();
  btQuaternion twistOffset = btQuaternion::getIdentity();
  if (auto* cj = dynamic_cast<CharacterJoint*>(&j)) {
    basis = JointBasis(cj->axis(), cj->swingAxis());
    const float mid = 0.5f * (cj->lowTwistLimit().limit + cj->highTwistLimit().limit) * kDeg2Rad;
    twistOffset = btQuaternion(btVector3(1, 0, 0), mid);
  }
  const btTransform objFrameA(basis, ToBt(anchorA));
  frameA = jr.a->principalInverse * objFrameA;
  btQuaternion basisQ;
  basis.getRotation(basisQ);
  const btQuaternion rotB = ToBt(j.relativeRotation_) * basisQ * twistOffset;
  if (jr.b) {
    const Transform& tb = jr.b->rb->transform();
    const Vec3 anchorB = glm::inverse(tb.rotation()) * (tb.TransformPoint(j.connectedAnchor_) - tb.position());
    frameB = jr.b->principalInverse * btTransform(rotB, ToBt(anchorB));
  } else {
    frameB = btTransform(rotB, ToBt(j.connectedAnchor_));
  }
  return true;
}

void Impl::RebuildJoint(JointRecord& jr) {
  jr.dirty = false;
  jr.framesDirty = false;
  if (jr.constraint) {
    dynamics->removeConstraint(jr.constraint.get());
    jr.constraint.reset();
  }
  if (jr.broken) return;
  Joint& j = *jr.joint;
  Rigidbody* own = j.body();
  jr.a = own && own->record_ && own->record_->inWorld ? own->record_ : nullptr;
  if (!jr.a) {
    if (!own && !jr.warnedNoBody) {
      log::Warn("joint on '{}' has no rigid body on its object; it does nothing", j.gameObject().name());
      jr.warnedNoBody = true;
    }
    jr.dirty = own != nullptr;  // waits for its body
    return;
  }
  if (j.connectedBody_.IsStale()) {
    // The connected body is gone: hold this body where it is now, against the
    // world, rather than pull it towards an anchor that meant another frame.
    j.connectedBody_.Reset();
    const Transform& held = j.transform();
    j.connectedAnchor_ = held.TransformPoint(j.anchor_);
    j.relativeRotation_ = held.rotation();
    j.needsCapture_ = false;
  }
  Rigidbody* other = j.connectedBody();
  jr.b = nullptr;
  if (other) {
    if (!other->record_ || !other->record_->inWorld) {
      jr.dirty = true;  // waits for the connected body to join
      jr.a = nullptr;
      return;
    }
    jr.b = other->record_;
    if (jr.b == jr.a) {
      log::Warn("joint on '{}' is connected to its own body; ignored", j.gameObject().name());
      jr.a = jr.b = nullptr;
      return;
    }
  }
  if (j.needsCapture_) j.Capture();
  btTransform frameA, frameB;
  JointFrames(jr, frameA, frameB);
  btRigidBody& bodyA = *jr.a->body;
  btRigidBody& bodyB = jr.b ? *jr.b->body : btTypedConstraint::getFixedBody();
  if (auto* cj = dynamic_cast<CharacterJoint*>(&j)) {
    auto cone = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
    const float twistSpan = 0.5f * (cj->highTwistLimit().limit - cj->lowTwistLimit().limit) * kDeg2Rad;
    cone->setLimit(cj->swing1Limit().limit * kDeg2Rad, cj->swing2Limit().limit * kDeg2Rad, twistSpan);
    jr.constraint = std::move(cone);
  } else {
    auto fixed = std::make_unique<btFixedConstraint>(bodyA, bodyB, frameA, frameB);
    for (int axisIndex = 0; axisIndex < 6; ++axisIndex) fixed->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axisIndex);
    jr.constraint = std::move(fixed);
  }
  if (std::isfinite(j.breakForce_)) jr.constraint->setBreakingImpulseThreshold(j.breakForce_ * lastStep);
  jr.builtStep = lastStep;
  dynamics->addConstraint(jr.constraint.get(), !j.enableCollision);
  bodyA.activate(true);
  if (jr.b) jr.b->body->activate(true);
}

void Impl::UpdateJointFrames(JointRecord& jr) {
  jr.framesDirty = false;
  if (!jr.constraint) return;
  btTransform frameA, frameB;
  if (!JointFrames(jr, frameA, frameB)) return;
  if (auto* cone = dynamic_cast<btConeTwistConstraint*>(jr.constraint.get()))
    cone->setFrames(frameA, frameB);
  else if (auto* six = dynamic_cast<btGeneric6DofSpring2Constraint*>(jr.constraint.get()))
    six->setFrames(frameA, frameB);
  jr.a->body->activate(true);
  if (jr.b) jr.b->body->activate(true);
}

// Brings the Bullet side in line with the scene's structure.
void Impl::ApplyStructure() {
  for (auto& cp : colliders) {
    ColliderRecord& c = *cp;
    GameObject& go = c.collider->gameObject();
    const uint64_t version = c.collider->transform().version();
    if (!attachmentsDirty && version != c.seenVersion && c.placement != Placement::None) {
      // Moved, scaled or re-parented by code (or by its body's object moving).
      const bool onBodyObject = c.body && &go == &c.body->rb->gameObject();
      const bool scaled = !ApproxEqual(c.collider->transform().lossyScale(), c.builtScale);
      if (!onBodyObject && FindBodyFor(*c.collider) != c.body) {
        Reattach(c);
      } else if (scaled) {
        if (c.placement == Placement::Part)
          c.body->dirty = true;
        else
          c.objectDirty = true;
      } else if (c.body && !onBodyObject) {
        const Transform& bt = c.body->rb->transform();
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
  if (attachmentsDirty) {
    attachmentsDirty = false;
    for (auto& c : colliders) Reattach(*c);
  }
  for (auto& b : bodies)
    if (b->dirty) RebuildBody(*b);
  for (auto& c : colliders)
    if (c->placement != Placement::Part && (c->objectDirty || !c->inWorld)) RebuildOwnObject(*c);
  if (jointsDirty) {
    jointsDirty = false;
    for (auto& j : joints) {
      if (j->dirty) RebuildJoint(*j);
      if (j->dirty) jointsDirty = true;  // still waiting for a body
    }
  }
  for (auto& j : joints)
    if (j->framesDirty) UpdateJointFrames(*j);
  if (writeOrderDirty) {
    writeOrderDirty = false;
    writeOrder.clear();
    for (auto& b : bodies) {
      int depth = 0;
      for (Transform* t = b->rb->transform().parent(); t; t = t->parent()) ++depth;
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
  b.seenVersion = b.rb->transform().version();
  PlaceTriggers(b);
}

void Impl::PlaceTriggers(BodyRecord& b) {
  for (ColliderRecord* c : b.triggers) {
    if (!c->object || !c->inWorld) continue;
    c->object->setWorldTransform(b.body->getWorldTransform() * c->inBody);
    dynamics->updateSingleAabb(c->object.get());
  }
}

// Objects moved by code push their pose to the simulation.
void Impl::PushTransforms() {
  for (auto& b : bodies) {
    if (!b->inWorld) continue;
    // Kinematic bodies moved by code sweep to their new pose; dynamic ones jump.
    if (b->rb->transform().version() != b->seenVersion) TeleportBody(*b, true);
  }
  for (auto& c : colliders) {
    if (c->placement != Placement::Static || !c->inWorld) continue;
    const uint64_t version = c->collider->transform().version();
    if (version == c->seenVersion) continue;
    c->seenVersion = version;
    c->object->setWorldTransform(Pose(c->collider->WorldCenter(), c->collider->WorldRotation()));
    dynamics->updateSingleAabb(c->object.get());
  }
  for (auto& c : colliders) {
    if (c->placement != Placement::Trigger || c->body || !c->inWorld) continue;
    const uint64_t version = c->collider->transform().version();
    if (version == c->seenVersion) continue;
    c->seenVersion = version;
    c->object->setWorldTransform(Pose(c->collider->WorldCenter(), c->collider->WorldRotation()));
    dynamics->updateSingleAabb(c->object.get());
  }
}

// ---------------------------------------------------------------------------
// The step

void Impl::PrepareStep(float dt) {
  lastStep = dt;
  ApplyStructure();
  PushTransforms();
  const Vec3 gravity = owner.gravity_;
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (!b.inWorld) continue;
    btRigidBody& body = *b.body;
    Rigidbody& rb = *b.rb;
    b.kinematicMoved = false;
    b.kinematicTurnedOnly = false;
    b.written = false;
    if (rb.isKinematic_) {
      if (b.movePosition || b.moveRotation) {
        const btTransform current = body.getWorldTransform() * b.principalInverse;
        const Vec3 p = b.movePosition ? b.movePositionTarget : FromBt(current.getOrigin());
        const Quat q = b.moveRotation ? b.moveRotationTarget : FromBt(current.getRotation());
        // The interpolation pose stays where it was: Bullet derives the
        // velocity of the move from the two, so contacts feel the motion.
        body.setWorldTransform(Pose(p, q) * b.principal);
        b.kinematicMoved = true;
        b.kinematicTurnedOnly = !b.movePosition;
      }
      b.movePosition = b.moveRotation = false;
      b.preStepVelocity = FromBt(body.getLinearVelocity());
      b.wasActive = true;
      b.force = b.torque = Vec3(0.0f);
      continue;
    }
    if (b.movePosition || b.moveRotation) {
      const btTransform current = body.getWorldTransform() * b.principalInverse;
      const Vec3 p = b.movePosition ? b.movePositionTarget : FromBt(current.getOrigin());
      const Quat q = b.moveRotation ? b.moveRotationTarget : FromBt(current.getRotation());
      const btTransform pose = Pose(p, q) * b.principal;
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
      body.activate(true);
      b.movePosition = b.moveRotation = false;
    }
    b.wasActive = body.isActive();
    if (!b.wasActive) {
      b.force = b.torque = Vec3(0.0f);
      b.preStepVelocity = Vec3(0.0f);
      continue;
    }
    // Forces and gravity first, then drag, freeze flags and the spin cap: the
    // solver then only adds contacts and joints.
    Vec3 v = FromBt(body.getLinearVelocity());
    Vec3 w = FromBt(body.getAngularVelocity());
    if (rb.mass_ > 0.0f) v += b.force * (dt / rb.mass_);
    if (b.torque != Vec3(0.0f)) w += FromBt(body.getInvInertiaTensorWorld() * ToBt(b.torque)) * dt;
    if (rb.useGravity_) v += gravity * dt;
    v *= 1.0f / (1.0f + rb.drag_ * dt);
    w *= 1.0f / (1.0f + rb.angularDrag_ * dt);
    v *= FromBt(body.getLinearFactor());
    w *= FromBt(body.getAngularFactor());
    w = ClampAngular(w, rb.maxAngularVelocity_);
    body.setLinearVelocity(ToBt(v));
    body.setAngularVelocity(ToBt(w));
    b.preStepVelocity = v;
    b.force = b.torque = Vec3(0.0f);
  }
  for (auto& b : bodies)
    if (b->inWorld && !b->triggers.empty()) PlaceTriggers(*b);
  for (auto& j : joints) {
    if (!j->constraint || !std::isfinite(j->joint->breakForce_) || j->builtStep == dt) continue;
    j->constraint->setBreakingImpulseThreshold(j->joint->breakForce_ * dt);
    j->builtStep = dt;
  }
}

void Impl::WriteBack() {
  for (BodyRecord* b : writeOrder) {
    if (!b->inWorld) continue;
    const bool moved = b->rb->isKinematic_ ? b->kinematicMoved : (b->wasActive || b->body->isActive());
    if (!moved) continue;
    const btTransform pose = b->body->getWorldTransform() * b->principalInverse;
    if (b->kinematicTurnedOnly) {
      // Only the turn is the body's own: a parent written above may have
      // moved the transform, and the body takes that place at the next step.
      b->rb->transform().SetRotation(Normalized(FromBt(pose.getRotation())));
      continue;
    }
    b->rb->transform().SetPositionAndRotation(FromBt(pose.getOrigin()), Normalized(FromBt(pose.getRotation())));
    b->written = true;
  }
  // Versions are taken after every write: a parent's write moves its children too.
  for (BodyRecord* b : writeOrder) {
    if (b->inWorld) {
      b->settledLinear = b->body->getLinearVelocity();
      b->settledAngular = b->body->getAngularVelocity();
    }
    if (!b->written) continue;
    b->seenVersion = b->rb->transform().version();
    for (ColliderRecord* c : b->parts) c->seenVersion = c->collider->transform().version();
    for (ColliderRecord* c : b->triggers) c->seenVersion = c->collider->transform().version();
  }
}

void Impl::CheckJoints() {
  for (auto& j : joints) {
    if (!j->constraint || j->constraint->isEnabled()) continue;
    dynamics->removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->broken = true;
    if (j->a && j->a->body) j->a->body->activate(true);
    if (j->b && j->b->body) j->b->body->activate(true);
    log::Debug("joint on '{}' broke", j->joint->gameObject().name());
    owner.world().Destroy(j->joint);
  }
}

ColliderRecord* Impl::ColliderFor(const btCollisionObject* o, int childIndex) const {
  auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
  if (!info) return nullptr;
  if (info->single) return info->single;
  const btCollisionShape* shape = o->getCollisionShape();
  if (!shape->isCompound()) return nullptr;
  auto* compound = static_cast<const btCompoundShape*>(shape);
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderRecord*>(compound->getChildShape(childIndex)->getUserPointer());
}

void Impl::PrepareContactMaterials() {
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
        pt.m_combinedFriction = PhysicMaterial::Default().dynamicFriction;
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

void Impl::GatherContacts() {
  const uint64_t step = stepIndex;
  struct Touched {
    uint64_t key;
    bool entering;
  };
  std::vector<Touched> touched;
  touched.reserve(pairs.size() + 16);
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
        }
        if (pair->seenStep != step) {
          const bool entering = pair->seenStep == 0 || pair->seenStep + 1 != step;
          pair->seenStep = step;
          pair->contacts.clear();
          pair->impulse = Vec3(0.0f);
          const Vec3 va = pair->a->body ? pair->a->body->preStepVelocity : Vec3(0.0f);
          const Vec3 vb = pair->b->body ? pair->b->body->preStepVelocity : Vec3(0.0f);
          pair->relativeVelocity = vb - va;
          touched.push_back({key, entering});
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
  for (const Touched& t : touched)
    events.push_back(MakeEvent(pairs.at(t.key), t.entering ? EventType::Enter : EventType::Stay));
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
    if (!go->activeInHierarchy() || go->isDestroying()) return;
    if (!e.a || !e.b) return;
    Component* c = go->components()[i].get();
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
    pendingExits.clear();
    return;
  }
  ++delivering;
  std::vector<Event> exits = std::move(pendingExits);
  pendingExits.clear();
  for (const Event& e : exits) DeliverEvent(e);
  std::vector<Event> batch = std::move(events);
  events.clear();
  for (const Event& e : batch) {
    // A collider taken out of the simulation by an earlier callback gets its exit
    // from the pending list at the next step instead.
    if (e.type != EventType::Exit) {
      Collider* a = e.a.get();
      Collider* b = e.b.get();
      if (!a || !b || !a->record_ || !b->record_) continue;
    }
    DeliverEvent(e);
  }
  if (--delivering == 0) graveyard.clear();
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------
// PhysicsWorld

using physics_detail::FromBt;
using physics_detail::ToBt;

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<physics_detail::Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  ++stepCount_;
  ++impl_->stepIndex;
  impl_->PrepareStep(dt);
  impl_->dynamics->stepSimulation(dt, 0, dt);
  impl_->WriteBack();
  impl_->CheckJoints();
  impl_->GatherContacts();
  impl_->Deliver();
}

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
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    log::Warn("IgnoreLayerCollision: layer {} or {} is out of range 0..31", a, b);
    return;
  }
  auto& m = impl_->layerMatrix;
  if (ignore) {
    m[static_cast<size_t>(a)] &= ~(1u << b);
    m[static_cast<size_t>(b)] &= ~(1u << a);
  } else {
    m[static_cast<size_t>(a)] |= 1u << b;
    m[static_cast<size_t>(b)] |= 1u << a;
  }
  // Every pair is filtered again.
  for (auto& body : impl_->bodies) body->dirty = true;
  for (auto& c : impl_->colliders) c->objectDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (impl_->layerMatrix[static_cast<size_t>(a)] & (1u << b)) == 0;
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const uint64_t key = physics_detail::Impl::PairKey(a.physicsId(), b.physicsId());
  if (ignore ? !impl_->ignoredPairs.insert(key).second : impl_->ignoredPairs.erase(key) == 0) return;
  // Pairs already found must be filtered again: rebuild what holds the two.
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

void PhysicsWorld::SyncTransforms() {
  impl_->ApplyStructure();
  impl_->PushTransforms();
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

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* info = static_cast<const physics_detail::ObjectInfo*>(o->getUserPointer());
    if (!info || (info->layerBits & mask) == 0) return false;
    if (info->kind == physics_detail::Placement::Trigger && !hitTriggers) return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = -1;
    if (r.m_localShapeInfo) child = r.m_localShapeInfo->m_triangleIndex;
    physics_detail::ColliderRecord* c = impl->ColliderFor(r.m_collisionObject, child);
    if (!c || (physics_detail::LayerBit(c->layer) & mask) == 0) return m_closestHitFraction;
    if (c->placement == physics_detail::Placement::Trigger && !hitTriggers) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_hitFraction, n.normalized(), c});
    m_collisionObject = r.m_collisionObject;
    if (all) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  if (!(maxDistance > 0.0f) || glm::length(ray.direction) < 0.5f) return out;
  SyncTransforms();
  const float length = std::min(maxDistance, 1.0e5f);
  RayCollector cb;
  cb.impl = impl_.get();
  cb.mask = layerMask;
  cb.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                   (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
  cb.all = true;
  cb.from = ToBt(ray.origin);
  cb.to = ToBt(ray.origin + ray.direction * length);
  impl_->dynamics->rayTest(cb.from, cb.to, cb);
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](auto& x, auto& y) { return x.fraction < y.fraction; });
  for (auto& h : cb.hits) {
    RaycastHit hit;
    hit.distance = h.fraction * length;
    hit.point = ray.origin + ray.direction * hit.distance;
    hit.normal = FromBt(h.normal);
    hit.collider = h.collider->collider;
    hit.rigidbody = h.collider->body ? h.collider->body->rb : nullptr;
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &hit.collider->transform();
    out.push_back(hit);
  }
  return out;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
  if (!(maxDistance > 0.0f) || glm::length(ray.direction) < 0.5f) return false;
  SyncTransforms();
  const float length = std::min(maxDistance, 1.0e5f);
  RayCollector cb;
  cb.impl = impl_.get();
  cb.mask = layerMask;
  cb.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                   (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
  cb.from = ToBt(ray.origin);
  cb.to = ToBt(ray.origin + ray.direction * length);
  impl_->dynamics->rayTest(cb.from, cb.to, cb);
  if (cb.hits.empty()) return false;
  auto best = std::min_element(cb.hits.begin(), cb.hits.end(), [](auto& x, auto& y) { return x.fraction < y.fraction; });
  hit = RaycastHit{};
  hit.distance = best->fraction * length;
  hit.point = ray.origin + ray.direction * hit.distance;
  hit.normal = FromBt(best->normal);
  hit.collider = best->collider->collider;
  hit.rigidbody = best->collider->body ? best->collider->body->rb : nullptr;
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &hit.collider->transform();
  return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::jointCount() const { return impl_->joints.size(); }
size_t PhysicsWorld::contactPairCount() const { return impl_->pairs.size(); }

}  // namespace engine
