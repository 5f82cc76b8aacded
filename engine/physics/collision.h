#pragma once
// What a contact callback is told about the other side of a collision.
#include "engine/math/math.h"

#include <cstddef>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0.0f};
  // Points away from the other collider's surface, towards this one.
  Vec3 normal{0.0f};
  // Negative while the two overlap.
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

namespace physics_detail {
struct ContactRecord;
struct Impl;
}

// Valid only for the duration of the callback that receives it.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // its body, or null for a static collider
  // The other object of the collision: the other body's object when it has a
  // body, else the collider's own object (collider->gameObject() gives that one).
  GameObject* gameObject = nullptr;
  // The transform of that object.
  Transform* transform = nullptr;
  // Velocity of the other side minus this side's, as they met (before the step solved the contact).
  Vec3 relativeVelocity{0.0f};
  // Total impulse the step applied between the two, as felt by this side.
  Vec3 impulse{0.0f};

  size_t contactCount() const { return contactCount_; }
  ContactPoint GetContact(size_t index) const;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Impl;
  const physics_detail::ContactRecord* contacts_ = nullptr;
  size_t contactCount_ = 0;
  bool flipped_ = false;  // this side is the record's second collider
  Collider* self_ = nullptr;
};

}  // namespace engine
