// PhysicsWorld facet: the work before the Bullet step — structure, moves by
// code, pending moves, then forces, gravity, drag, freeze flags and the spin cap.
#include "engine/physics/physics_impl.h"

#include <cmath>

namespace engine::physics_detail {
namespace {

Vec3 ClampAngular(const Vec3& w, float cap) {
  const float len = glm::length(w);
  return len > cap && len > 0.0f ? w * (cap / len) : w;
}

}  // namespace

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
    if (j->constraint && j->fixed &&
        (j->joint->massScale != j->builtMassScale || j->joint->connectedMassScale != j->builtConnectedMassScale)) {
      // Mass scales set by code since the joint was built.
      RebuildJoint(*j);
      continue;
    }
    if (!j->constraint || !std::isfinite(j->joint->breakForce_) || j->builtStep == dt) continue;
    j->constraint->setBreakingImpulseThreshold(j->joint->breakForce_ * dt);
    j->builtStep = dt;
  }
}

// Between the solver and the integration: the cap holds for what the step moves by.
void Impl::CapSolvedSpin() {
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (!b.inWorld || b.rb->isKinematic_ || !b.body->isActive()) continue;
    const btVector3 w = b.body->getAngularVelocity();
    const float cap = b.rb->maxAngularVelocity_;
    const float length2 = w.length2();
    if (length2 > cap * cap) b.body->setAngularVelocity(w * (cap / std::sqrt(length2)));
  }
}

}  // namespace engine::physics_detail
