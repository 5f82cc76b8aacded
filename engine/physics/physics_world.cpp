// The physics system's set-up and its figures. The rest of PhysicsWorld lives
// in facet files along the same class: structure (registration and rebuilds),
// joints, forces (the work before the step), step, contacts, queries and
// settings (gravity and filtering).
#include "engine/physics/physics_world.h"

#include "engine/physics/capsule_box_collision.h"
#include "engine/physics/physics_impl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace engine {
namespace physics_detail {
namespace {

// Compound children are filtered one by one (layers, ignored pairs).
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* a = static_cast<const ColliderRecord*>(s0->getUserPointer());
  auto* b = static_cast<const ColliderRecord*>(s1->getUserPointer());
  if (!a || !b) return true;
  PELLOMAR_ASSERT(a->impl == b->impl, "compound children of two physics worlds were paired");
  return a->impl->CollidersMayCollide(*a, *b);
}

// Bullet keeps these settings process-wide.
struct BulletGlobals {
  BulletGlobals() {
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    // A body still for half a second sleeps (Bullet waits two): a third of the
    // awake bodies of a level were resting ones waiting out that time.
    gDeactivationTime = 0.5f;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Set-up

Impl::Impl(PhysicsWorld& o) : owner(o) {
  static BulletGlobals globals;
  filter.impl = this;
  CapsuleBoxCollision::Register(dispatcher);
  dynamics = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration, this);
  dynamics->setGravity(btVector3(0, 0, 0));  // gravity is ours, applied with drag
  dynamics->setForceUpdateAllAabbs(false);
  dynamics->getSolverInfo().m_numIterations = PhysicsWorld::kSolverIterations;
  dynamics->getPairCache()->setOverlapFilterCallback(&filter);
  // Bullet's motion clamp sweeps without our filters; the swept contacts made
  // before the solver (DynamicsWorld::createPredictiveContacts) do the work.
  dynamics->getDispatchInfo().m_useContinuous = false;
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
  // Contacts and joints may spin a body past its cap (a plank landing on an
  // edge): it is capped again before the poses are integrated.
  impl_->CapSolvedSpin();
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  // Nothing reads a sleeping body's predicted pose: the broadphase, the sweeps
  // and the integration all pass over bodies that are not active, and a body
  // woken later in the step is integrated from its solved velocity.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
    // Our bodies carry no Bullet damping (drag is applied before the step), and
    // Bullet's would scale by pow(1, dt) twice a body: exactly nothing, at a cost.
    if (body->getLinearDamping() != 0.0f || body->getAngularDamping() != 0.0f) body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<physics_detail::Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::jointCount() const { return impl_->joints.size(); }
size_t PhysicsWorld::contactPairCount() const { return impl_->pairs.size(); }

}  // namespace engine
