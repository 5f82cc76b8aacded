// PhysicsWorld facet: one fixed step, and the poses written back after it.
#include "engine/physics/physics_impl.h"

#include <chrono>
#include <cmath>

namespace engine {
namespace physics_detail {

void Impl::WriteBack() {
  // Rebuilt before the step and nothing leaves during it: a stale order would write through freed bodies.
  PELLOMAR_ASSERT(!writeOrderDirty, "the write-back order is stale after a step");
  for (BodyRecord* b : writeOrder) {
    if (!b->inWorld) continue;
    const bool moved = b->rb->isKinematic_ ? b->kinematicMoved : (b->wasActive || b->body->isActive());
    if (!moved) continue;
    const btTransform pose = b->body->getWorldTransform() * b->principalInverse;
    if (b->kinematicTurnedOnly) {
      // Only the turn is the body's own: a parent written above may have
      // moved the transform, and the body takes that place at the next step.
      b->transform->SetRotation(Normalized(FromBt(pose.getRotation())));
      continue;
    }
    b->transform->SetPositionAndRotation(FromBt(pose.getOrigin()), Normalized(FromBt(pose.getRotation())));
    b->written = true;
  }
  // Versions are taken after every write: a parent's write moves its children too.
  for (BodyRecord* b : writeOrder) {
    if (b->inWorld) {
      b->settledLinear = b->body->getLinearVelocity();
      b->settledAngular = b->body->getAngularVelocity();
    }
    if (!b->written) continue;
    b->seenVersion = b->transform->version();
    for (ColliderRecord* c : b->parts) c->seenVersion = c->transform->version();
    for (ColliderRecord* c : b->triggers) c->seenVersion = c->transform->version();
  }
}

}  // namespace physics_detail

void PhysicsWorld::FixedStep(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  const auto began = std::chrono::steady_clock::now();
  ++stepCount_;
  ++impl_->stepIndex;
  impl_->PrepareStep(dt);
  impl_->dynamics->stepSimulation(dt, 0, dt);
  impl_->dynamics->ReleaseSweptContacts();
  impl_->WriteBack();
  impl_->CheckJoints();
  impl_->GatherContacts();
  impl_->Deliver();
  lastStepSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

}  // namespace engine
