/*
 * Presents a stored contact from the receiving side; an index past the end yields a default point
 * with null colliders.
 */
#include "engine/physics/collision.h"

#include "engine/physics/physics_impl.h"

namespace engine {

ContactPoint Collision::GetContact(size_t index) const {
  ContactPoint out;
  if (index >= contactCount_) return out;
  const physics_detail::ContactRecord& r = contacts_[index];
  out.point = r.point;
  // Reversed for the record's second collider.
  out.normal = flipped_ ? -r.normal : r.normal;
  out.separation = r.separation;
  out.thisCollider = self_;
  out.otherCollider = collider;
  return out;
}

}  // namespace engine
