/*
 * Holds a rigid body's settings and passes them on to its Bullet body, which is reached through
 * record_. While that body exists, velocity is read from Bullet, and once it is in the world so is
 * the pose; before that, the component's own fields and the transform answer. Velocities and axis
 * locks reach Bullet at once, mass and centre of mass only mark the record dirty for a later
 * update, and continuous forces gather in the record. Most methods therefore test record_, then
 * its body or inWorld, before touching Bullet.
 */
#include "engine/physics/rigidbody.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/scene/world.h"

#include <cmath>

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {
// A single NaN or infinity given to Bullet would spread through the solver to touching bodies, so
// the setters test their input here.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
}  // namespace

// A record still attached at this point would be left with a dangling rb pointer. physics() can
// return null, and then there is nothing to remove it from.
Rigidbody::~Rigidbody() {
  if (record_)
    if (auto* pw = physics()) pw->impl_->RemoveBody(*this);
}

PhysicsWorld* Rigidbody::physics() const { return world().FindSystem<PhysicsWorld>(); }

void Rigidbody::OnEnable() { world().GetSystem<PhysicsWorld>().impl_->AddBody(*this); }

void Rigidbody::OnDisable() {
  if (auto* pw = physics()) pw->impl_->RemoveBody(*this);
}

// Hands the fields over by reference, so a visitor can write as well as read them. Apart from the
// constraint mask nothing is checked here; Sanitize does that from OnValidate.
void Rigidbody::VisitFields(FieldVisitor& v) {
  v.Field("mass", mass_);
  v.Field("drag", drag_);
  v.Field("angularDrag", angularDrag_);
  v.Field("useGravity", useGravity_);
  v.Field("isKinematic", isKinematic_);
  uint32_t bits = static_cast<uint32_t>(constraints_);
  v.Field("constraints", bits);
  // Masking drops bits that name no axis, so stored data cannot bring in unknown flags.
  constraints_ = static_cast<RigidbodyConstraints>(bits & static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
  v.Field("maxAngularVelocity", maxAngularVelocity_);
  v.Field("ccdRadius", ccdRadius_);
}

// The negated comparisons are deliberate: NaN fails every comparison, so !(x > 0) catches it where
// x <= 0 would let it through.
void Rigidbody::Sanitize() {
  if (!(mass_ > 0.0f) || !std::isfinite(mass_)) {
    log::Warn("Rigidbody on '{}': mass {} is not positive; using 1", name(), mass_);
    mass_ = 1.0f;
  }
  if (!(drag_ >= 0.0f) || !std::isfinite(drag_)) {
    log::Warn("Rigidbody on '{}': drag {} is invalid; using 0", name(), drag_);
    drag_ = 0.0f;
  }
  if (!(angularDrag_ >= 0.0f) || !std::isfinite(angularDrag_)) {
    log::Warn("Rigidbody on '{}': angular drag {} is invalid; using 0", name(), angularDrag_);
    angularDrag_ = 0.0f;
  }
  // Infinity passes here, unlike for the other settings, and amounts to no cap.
  if (!(maxAngularVelocity_ >= 0.0f) || std::isnan(maxAngularVelocity_)) {
    log::Warn("Rigidbody on '{}': angular speed cap {} is invalid; using {}", name(), maxAngularVelocity_,
              kDefaultMaxAngularVelocity);
    maxAngularVelocity_ = kDefaultMaxAngularVelocity;
  }
  // A negative finite radius is left alone, since EffectiveCcdRadius reads any negative value as
  // automatic.
  if (!std::isfinite(ccdRadius_)) {
    log::Warn("Rigidbody on '{}': ccd radius {} is not finite; using automatic", name(), ccdRadius_);
    ccdRadius_ = kCcdAutomatic;
  }
}

// Sanitize runs first so the record never picks up a bad value. The dirty mark defers the rest,
// while SetConstraints applies the axis locks now.
void Rigidbody::OnValidate() {
  Sanitize();
  if (record_) {
    record_->dirty = true;
    record_->impl->Flag();
    SetConstraints(constraints_);
  }
}

// Refuses bad input instead of replacing it: asking for -5 on a 2 kg body leaves 2 kg. Impulses in
// AddForce use the new mass at once, while Bullet gets it when the dirty record is updated.
void Rigidbody::SetMass(float kilograms) {
  if (!(kilograms > 0.0f) || !std::isfinite(kilograms)) {
    log::Warn("Rigidbody on '{}': mass {} refused (must be positive), keeping {}", name(), kilograms, mass_);
    return;
  }
  mass_ = kilograms;
  if (record_) {
    record_->dirty = true;
    record_->impl->Flag();
  }
}

// Negative, NaN and infinite values all become 0 without a warning, whereas SetMass keeps the old
// value.
void Rigidbody::SetDrag(float d) { drag_ = std::isfinite(d) && d > 0.0f ? d : 0.0f; }
void Rigidbody::SetAngularDrag(float d) { angularDrag_ = std::isfinite(d) && d > 0.0f ? d : 0.0f; }

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  // A sleeping body would otherwise hang where it is until something else woke it.
  WakeUp();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Without this return, setting the same value again would stop a moving body.
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  if (record_ && record_->inWorld) {
    // Speed is cleared in both directions of the switch, so a body released from kinematic starts
    // from rest.
    record_->body->setLinearVelocity(btVector3(0, 0, 0));
    record_->body->setAngularVelocity(btVector3(0, 0, 0));
    // Pairs depend on the flag (kinematic bodies only meet triggers and dynamic bodies).
    physics()->impl_->RefreshBody(*record_);
    // A kinematic body stands still until moved.
    record_->body->setInterpolationWorldTransform(record_->body->getWorldTransform());
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c & RigidbodyConstraints::FreezeAll;
  // Two bodies frozen on every axis are not paired (neither can push the
  // other). Pairs already made are kept; a thawed body pairs as it moves.
  if (record_) record_->info.immovable = FrozenOnEveryAxis();
  // A factor of 0 blocks an axis and 1 leaves it free: FreezePositionY alone gives a linear factor
  // of (1, 0, 1).
  if (record_ && record_->body) {
    record_->body->setLinearFactor(ToBt(Vec3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                                             HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                                             HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f)));
    record_->body->setAngularFactor(ToBt(Vec3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                                              HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                                              HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f)));
    // Forces the body awake so that a sleeping one responds on an axis that was just freed.
    record_->body->activate(true);
  }
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  if (!(radiansPerSecond >= 0.0f) || std::isnan(radiansPerSecond)) {
    log::Warn("Rigidbody on '{}': angular speed cap {} refused, keeping {}", name(), radiansPerSecond,
              maxAngularVelocity_);
    return;
  }
  maxAngularVelocity_ = radiansPerSecond;
}

void Rigidbody::SetCcdRadius(float metres) {
  if (!std::isfinite(metres)) {
    log::Warn("Rigidbody on '{}': ccd radius {} refused, keeping {}", name(), metres, ccdRadius_);
    return;
  }
  // Every negative input is stored as the same marker, while 0 is kept as a real radius.
  // SweepFastBodies skips bodies whose swept radius is not above 0, so 0 turns the sweep off.
  ccdRadius_ = metres < 0.0f ? kCcdAutomatic : metres;
  if (record_ && record_->body) physics_detail::Impl::ApplyContinuous(*record_);
}

// An explicit radius wins, 0 included. The automatic one lives in the record, so without a record
// the answer is 0.
float Rigidbody::EffectiveCcdRadius() const {
  if (ccdRadius_ >= 0.0f) return ccdRadius_;
  return record_ ? record_->ccdAutoRadius : 0.0f;
}

// --- state ---

Vec3 Rigidbody::velocity() const {
  return record_ && record_->body ? FromBt(record_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!Finite(v)) {
    log::Warn("Rigidbody on '{}': velocity not finite, ignored", name());
    return;
  }
  // Stored even when there is no Bullet body, so velocity() can still return it. On a kinematic
  // body only this field changes.
  velocity_ = v;
  if (record_ && record_->body && !isKinematic_) {
    record_->body->setLinearVelocity(ToBt(v));
    // Setting zero does not wake the body, so code that clears the speed every frame lets it stay
    // asleep.
    if (v != Vec3(0.0f)) record_->body->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  return record_ && record_->body ? FromBt(record_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!Finite(w)) {
    log::Warn("Rigidbody on '{}': angular velocity not finite, ignored", name());
    return;
  }
  angularVelocity_ = w;
  if (record_ && record_->body && !isKinematic_) {
    record_->body->setAngularVelocity(ToBt(w));
    if (w != Vec3(0.0f)) record_->body->activate(true);
  }
}

Vec3 Rigidbody::position() const {
  // Bullet's frame sits at the centre of mass along the principal axes, so principalInverse leads
  // back to the object's frame. With the centre of mass at local (0, 1, 0), no rotation and
  // Bullet's origin at (5, 3, 0), the position is (5, 2, 0).
  if (record_ && record_->inWorld)
    return FromBt((record_->body->getWorldTransform() * record_->principalInverse).getOrigin());
  return transform().position();
}

Quat Rigidbody::rotation() const {
  if (record_ && record_->inWorld)
    return Normalized(FromBt((record_->body->getWorldTransform() * record_->principalInverse).getRotation()));
  return transform().rotation();
}

void Rigidbody::SetPosition(const Vec3& p) {
  if (!Finite(p)) return;
  transform().SetPosition(p);
  // TeleportBody is given only the record, not p, so the transform has to be written before this
  // call.
  if (record_ && record_->inWorld) physics()->impl_->TeleportBody(*record_);
}

void Rigidbody::SetRotation(const Quat& q) {
  if (!Finite(q)) return;
  transform().SetRotation(q);
  if (record_ && record_->inWorld) physics()->impl_->TeleportBody(*record_);
}

void Rigidbody::MovePosition(const Vec3& p) {
  if (!Finite(p)) {
    log::Warn("Rigidbody on '{}': MovePosition target not finite, ignored", name());
    return;
  }
  if (!record_) {
    transform().SetPosition(p);
    return;
  }
  // Only records a target; the transform stays put until the simulation acts on it. A second call
  // before then replaces the first.
  record_->movePosition = true;
  record_->movePositionTarget = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
  if (!Finite(q)) {
    log::Warn("Rigidbody on '{}': MoveRotation target not finite, ignored", name());
    return;
  }
  if (!record_) {
    transform().SetRotation(q);
    return;
  }
  record_->moveRotation = true;
  // Normalized because callers may pass a quaternion whose length has drifted from 1.
  record_->moveRotationTarget = Normalized(q);
}

Vec3 Rigidbody::centerOfMass() const {
  // After SetCenterOfMass this still gives the old centre until the dirty record has been updated.
  if (record_ && record_->body) return FromBt(record_->principal.getOrigin());
  return centerOfMassSet_ ? centerOfMass_ : Vec3(0.0f);
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  if (!Finite(local)) return;
  // The flag is separate from the value because (0, 0, 0) is a valid override.
  centerOfMassSet_ = true;
  centerOfMass_ = local;
  if (record_) {
    record_->dirty = true;
    record_->impl->Flag();
  }
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  if (record_) {
    record_->dirty = true;
    record_->impl->Flag();
  }
}

Vec3 Rigidbody::worldCenterOfMass() const {
  // The origin of Bullet's frame already is the centre of mass, so no conversion is needed.
  if (record_ && record_->inWorld) return FromBt(record_->body->getWorldTransform().getOrigin());
  return transform().TransformPoint(centerOfMass());
}

// Moments about the axes given by inertiaTensorRotation, not about the object's own axes.
Vec3 Rigidbody::inertiaTensor() const { return record_ ? FromBt(record_->inertia) : Vec3(0.0f); }

Quat Rigidbody::inertiaTensorRotation() const {
  return record_ ? Normalized(FromBt(record_->principal.getRotation())) : kIdentity;
}

// --- forces ---

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (!Finite(f)) {
    log::Warn("Rigidbody on '{}': force not finite, ignored", name());
    return;
  }
  if (isKinematic_) return;
  // Force and Acceleration add up in the record and are lost without one. Impulse and
  // VelocityChange alter the velocity at once and work without a record: an impulse of 10 on 2 kg
  // adds 5, while an acceleration of 3 on it becomes a force of 6.
  switch (mode) {
    case ForceMode::Force:
      if (record_) record_->force += f;
      break;
    case ForceMode::Acceleration:
      if (record_) record_->force += f * mass_;
      break;
    case ForceMode::Impulse:
      SetVelocity(velocity() + f / mass_);
      break;
    case ForceMode::VelocityChange:
      SetVelocity(velocity() + f);
      break;
  }
  WakeUp();
}

void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (!Finite(t)) {
    log::Warn("Rigidbody on '{}': torque not finite, ignored", name());
    return;
  }
  // Unlike AddForce, every mode here needs the Bullet body, so a torque given before it exists is
  // dropped.
  if (isKinematic_ || !record_ || !record_->body) return;
  btRigidBody& body = *record_->body;
  switch (mode) {
    case ForceMode::Force:
      record_->torque += t;
      break;
    case ForceMode::Acceleration: {
      // Torque that gives this angular acceleration: I_world * t.
      const btMatrix3x3& r = body.getWorldTransform().getBasis();
      // The transpose undoes the rotation, bringing t onto the principal axes where inertia is a
      // plain product per axis. For an unrotated body with inertia (1, 2, 3), t = (0, 4, 0) gives
      // a torque of (0, 8, 0).
      const btVector3 local = r.transpose() * ToBt(t);
      record_->torque += FromBt(r * (local * record_->inertia));
      break;
    }
    case ForceMode::Impulse:
      SetAngularVelocity(angularVelocity() + FromBt(body.getInvInertiaTensorWorld() * ToBt(t)));
      break;
    case ForceMode::VelocityChange:
      SetAngularVelocity(angularVelocity() + t);
      break;
  }
  WakeUp();
}

void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
  // Both inputs are tested up front so that the force is not applied without its torque.
  if (!Finite(f) || !Finite(worldPoint)) return;
  AddForce(f, mode);
  // Lever arm cross force: a force of (0, 0, 10) applied 1 along x from the centre of mass gives a
  // torque of (0, -10, 0).
  AddTorque(glm::cross(worldPoint - worldCenterOfMass(), f), mode);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
  // Adds the spin's share to the linear velocity: turning at (0, 2, 0), a point 1 along x from the
  // centre of mass gains (0, 0, -2).
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vec3 Rigidbody::GetRelativePointVelocity(const Vec3& localPoint) const {
  return GetPointVelocity(transform().TransformPoint(localPoint));
}

// --- sleep ---

bool Rigidbody::IsSleeping() const {
  return record_ && record_->body && record_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (isKinematic_) return;
  // Not simulated yet, so the wish is kept in sleepOnJoin_ and the stored speeds are cleared.
  // IsSleeping still returns false in this state if there is no Bullet body.
  if (!record_ || !record_->body || !record_->inWorld) {
    sleepOnJoin_ = true;
    velocity_ = angularVelocity_ = Vec3(0.0f);
    return;
  }
  // Speeds are cleared before sleeping so that the body does not resume its old motion when woken.
  record_->body->setLinearVelocity(btVector3(0, 0, 0));
  record_->body->setAngularVelocity(btVector3(0, 0, 0));
  record_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  // Cancels a pending sleep even without a record, so Sleep followed by AddForce on a body yet to
  // join leaves it awake.
  sleepOnJoin_ = false;
  if (record_ && record_->body && !isKinematic_) record_->body->activate(true);
}

Vec3 Rigidbody::ClosestPointOnBounds(const Vec3& worldPoint) const {
  bool any = false;
  Bounds all;
  if (record_) {
    for (auto* c : record_->parts) {
      // The first box replaces the default one; merging into that default could stretch the result
      // to cover space the body does not occupy. Triggers are left out, and a body without parts
      // falls back to its position.
      if (!any) all = c->collider->bounds(), any = true;
      else all.Encapsulate(c->collider->bounds());
    }
  }
  return any ? all.ClosestPoint(worldPoint) : position();
}

}  // namespace engine
