// PhysicsWorld facet: joints, built as Bullet constraints from the components'
// anchors and limits, moved when an anchor moves, removed when they break.
#include "engine/log/log.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/mass_scaled_fixed_constraint.h"
#include "engine/physics/physics_impl.h"
#include "engine/scene/world.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <cmath>

namespace engine::physics_detail {
namespace {

// Basis of a character joint: x along the twist axis, z along the swing axis.
btMatrix3x3 JointBasis(const Vec3& axisIn, const Vec3& swingIn) {
  // A twist axis with no usable direction falls back to the right axis: a unit vector has length
  // one, so anything under 0.5 means the normalization had nothing to work with.
  Vec3 x = SafeNormalize(axisIn);
  if (glm::length(x) < 0.5f) x = axis::kRight;
  // Only the part of the swing axis at right angles to the twist is kept: with x = (1, 0, 0), a
  // swing of (1, 0, 1) gives z = (0, 0, 1). If the two are parallel nothing is left, so z is built
  // from up, or from forward when the twist itself runs along up.
  Vec3 z = swingIn - x * glm::dot(swingIn, x);
  if (glm::length(z) < 1e-4f) {
    z = glm::cross(x, axis::kUp);
    if (glm::length(z) < 1e-4f) z = glm::cross(x, axis::kForward);
  }
  z = glm::normalize(z);
  const Vec3 y = glm::cross(z, x);
  // btMatrix3x3 takes its elements row by row, so this order makes x, y and z the columns.
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// Code may set the scales at any time; nonsense is held at 1 until Sanitize says so.
float SafeScale(float scale) { return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f; }

// Scales count only on fixed joints; an invalid scale reads as 1 and so leaves the joint on
// Bullet's own fixed constraint.
bool ScalesMasses(const Joint& j) {
  return dynamic_cast<const FixedJoint*>(&j) &&
         (SafeScale(j.massScale) != 1.0f || SafeScale(j.connectedMassScale) != 1.0f);
}

}  // namespace

// Matches the bodies the component names now as well as those the constraint was built on, since
// the two differ until the rebuild.
void Impl::MarkJointsOf(BodyRecord* b) {
  Flag();
  for (auto& j : joints) {
    Rigidbody* own = j->joint->body();
    Rigidbody* other = j->joint->connectedBody();
    if ((own && own->record_ == b) || (other && other->record_ == b) || j->a == b || j->b == b) {
      j->dirty = true;
      jointsDirty = true;
    }
  }
}

// Gives the joint's frame in each body's principal axes, which is where Bullet's bodies sit. Fails
// only without a body A.
bool Impl::JointFrames(JointRecord& jr, btTransform& frameA, btTransform& frameB) const {
  Joint& j = *jr.joint;
  if (!jr.a) return false;
  const Transform& ta = *jr.a->transform;
  const Vec3 posA = ta.position();
  const Quat rotA = ta.rotation();
  // Taking position and rotation off the world anchor leaves an offset in the object's axes that
  // still includes its scale, which the body's pose does not carry.
  const Vec3 anchorA = glm::inverse(rotA) * (ta.TransformPoint(j.anchor_) - posA);
  btMatrix3x3 basis = btMatrix3x3::getIdentity();
  btQuaternion twistOffset = btQuaternion::getIdentity();
  if (auto* cj = dynamic_cast<CharacterJoint*>(&j)) {
    basis = JointBasis(cj->axis(), cj->swingAxis());
    // Bullet's twist limit is symmetric, so frame B is turned to the middle of the range: limits
    // of -20 and 70 degrees give an offset of 25 here and a span of 45 either way in RebuildJoint.
    const float mid = 0.5f * (cj->lowTwistLimit().limit + cj->highTwistLimit().limit) * kDeg2Rad;
    twistOffset = btQuaternion(btVector3(1, 0, 0), mid);
  }
  const btTransform objFrameA(basis, ToBt(anchorA));
  frameA = jr.a->principalInverse * objFrameA;
  btQuaternion basisQ;
  basis.getRotation(basisQ);
  const btQuaternion rotB = ToBt(j.relativeRotation_) * basisQ * twistOffset;
  if (jr.b) {
    const Transform& tb = *jr.b->transform;
    const Vec3 anchorB = glm::inverse(tb.rotation()) * (tb.TransformPoint(j.connectedAnchor_) - tb.position());
    frameB = jr.b->principalInverse * btTransform(rotB, ToBt(anchorB));
  } else {
    // Without a second body the connected anchor and rotation are already in world space.
    frameB = btTransform(rotB, ToBt(j.connectedAnchor_));
  }
  return true;
}

// Drops the old constraint and builds a new one from the component's present state. A joint whose
// body has not joined the world stays dirty and is tried again.
void Impl::RebuildJoint(JointRecord& jr) {
  jr.dirty = false;
  jr.framesDirty = false;
  if (jr.constraint) {
    // The world holds a bare pointer, so the constraint leaves it before being freed.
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
    // With no body B, JointFrames reads these two as a world pose; clearing needsCapture_ keeps
    // the capture below from running over them.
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
  // Comes before JointFrames, which reads the connected anchor and relative rotation.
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
  } else if (ScalesMasses(j)) {
    jr.constraint = std::make_unique<MassScaledFixedConstraint>(bodyA, bodyB, frameA, frameB, SafeScale(j.massScale),
                                                                SafeScale(j.connectedMassScale));
  } else {
    auto fixed = std::make_unique<btFixedConstraint>(bodyA, bodyB, frameA, frameB);
    // Each of the three linear and three angular axes aims to correct 0.8 of its remaining error
    // per step.
    for (int axisIndex = 0; axisIndex < 6; ++axisIndex) fixed->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axisIndex);
    jr.constraint = std::move(fixed);
  }
  jr.fixed = dynamic_cast<FixedJoint*>(&j) != nullptr;
  // Stored raw, as PrepareStep compares them raw: a scale of 0 stored as its held value 1 would
  // force a rebuild every step.
  jr.builtMassScale = j.massScale;
  jr.builtConnectedMassScale = j.connectedMassScale;
  // Bullet breaks on impulse, not force: 500 over a 0.02 s step is a threshold of 10. PrepareStep
  // sets it again when the step length differs from builtStep.
  if (std::isfinite(j.breakForce_)) jr.constraint->setBreakingImpulseThreshold(j.breakForce_ * lastStep);
  jr.builtStep = lastStep;
  dynamics->addConstraint(jr.constraint.get(), !j.enableCollision);
  bodyA.activate(true);
  if (jr.b) jr.b->body->activate(true);
}

// Moves the anchors of a live constraint in place, without taking it out of the world.
void Impl::UpdateJointFrames(JointRecord& jr) {
  jr.framesDirty = false;
  if (!jr.constraint) return;
  btTransform frameA, frameB;
  if (!JointFrames(jr, frameA, frameB)) return;
  if (auto* cone = dynamic_cast<btConeTwistConstraint*>(jr.constraint.get()))
    cone->setFrames(frameA, frameB);
  else if (auto* six = dynamic_cast<btGeneric6DofSpring2Constraint*>(jr.constraint.get()))
    six->setFrames(frameA, frameB);
  else if (auto* scaled = dynamic_cast<MassScaledFixedConstraint*>(jr.constraint.get()))
    scaled->setFrames(frameA, frameB);
  jr.a->body->activate(true);
  if (jr.b) jr.b->body->activate(true);
}
// Bullet disables a constraint whose impulse reaches its threshold, so a disabled one is read as
// broken.
void Impl::CheckJoints() {
  for (auto& j : joints) {
    if (!j->constraint || j->constraint->isEnabled()) continue;
    dynamics->removeConstraint(j->constraint.get());
    j->constraint.reset();
    // Keeps RebuildJoint from building the constraint again while the record remains.
    j->broken = true;
    if (j->a && j->a->body) j->a->body->activate(true);
    if (j->b && j->b->body) j->b->body->activate(true);
    log::Debug("joint on '{}' broke", j->joint->gameObject().name());
    owner.world().Destroy(j->joint);
  }
}

}  // namespace engine::physics_detail
