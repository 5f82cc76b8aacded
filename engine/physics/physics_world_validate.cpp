// PhysicsWorld facet: the validation pass, which checks every record the
// simulation keeps against the scene it mirrors.
#include "engine/physics/physics_impl.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

namespace engine {
namespace {

using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;
using physics_detail::JointRecord;
using physics_detail::Placement;

// Every component of every object in the world, active or not: what a record
// may point to without pointing into freed memory.
std::unordered_set<const Component*> LiveComponents(const World& world) {
  // The walk starts at the roots and ignores enabled state, so a record that points to a
  // switched-off component is not mistaken for one that points to a destroyed one.
  std::unordered_set<const Component*> live;
  // A lambda cannot name itself, so it is handed to itself as the first argument to recurse into
  // children.
  auto visit = [&](auto& self, const Transform& t) -> void {
    for (const auto& c : t.gameObject().components()) live.insert(c.get());
    for (size_t i = 0; i < t.childCount(); ++i) self(self, *t.GetChild(i));
  };
  for (const Transform* root : world.roots()) visit(visit, *root);
  return live;
}

// Compares addresses only: item is not dereferenced, so it may point to a record that is already
// gone. Going through &*p lets one helper serve lists of raw pointers and of smart pointers.
template <class List, class T>
bool Holds(const List& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [&](const auto& p) { return &*p == item; });
}

}  // namespace

// Appends one line per mismatch and leaves the simulation as it is. In each loop the component's
// address is looked up among the live ones before anything is read through it, and the order of
// the checks matters for that reason.
void PhysicsWorld::Validate(std::vector<std::string>& problems) const {
  const physics_detail::Impl& impl = *impl_;
  const auto live = LiveComponents(world_);
  auto report = [&](std::string line) { problems.push_back("physics: " + std::move(line)); };

  for (const auto& bp : impl.bodies) {
    const BodyRecord& b = *bp;
    // A stale address can be looked up but not followed. The later checks read through b.rb, so
    // the record is left here.
    if (!b.rb || !live.count(b.rb)) {
      report("a body record holds a rigid body that is no longer in the world");
      continue;
    }
    const std::string& name = b.rb->gameObject().name();
    // Rigidbody's methods reach the simulation through record_, so a one-sided link would make
    // them change some other record.
    if (b.rb->record_ != &b) report(fmt::format("the rigid body on '{}' does not point back to its record", name));
    if (!b.rb->isActiveAndEnabled()) report(fmt::format("the rigid body on '{}' is simulated while off", name));
    // Collision code such as SweepFilter casts this pointer straight to ObjectInfo, so it has to
    // be the address of this record's info.
    if (b.body && b.body->getUserPointer() != &b.info)
      report(fmt::format("the Bullet body of '{}' points to another record", name));
    // Bullet gives an object its broadphase handle when it joins the world and clears it on
    // removal, so a null handle contradicts inWorld.
    if (b.inWorld && (!b.body || !b.body->getBroadphaseHandle()))
      report(fmt::format("the body of '{}' counts as simulated but is not in the Bullet world", name));
    // Holds comes first so that c is read only once it is known to be a current record.
    for (const ColliderRecord* c : b.parts)
      if (!Holds(impl.colliders, c) || c->body != &b || c->placement != Placement::Part)
        report(fmt::format("the body of '{}' lists a part that is not one of its colliders", name));
    for (const ColliderRecord* c : b.triggers)
      if (!Holds(impl.colliders, c) || c->body != &b || c->placement != Placement::Trigger)
        report(fmt::format("the body of '{}' lists a trigger that is not one of its colliders", name));
    // A dirty body still waits for its update, so until then its compound may differ from its
    // parts.
    if (b.compound && !b.dirty)
      for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
        const auto* part = static_cast<const ColliderRecord*>(b.compound->getChildShape(i)->getUserPointer());
        if (!part || !Holds(b.parts, part)) report(fmt::format("a shape of '{}' belongs to no part of it", name));
      }
  }

  for (const auto& cp : impl.colliders) {
    const ColliderRecord& c = *cp;
    if (!c.collider || !live.count(c.collider)) {
      report("a collider record holds a collider that is no longer in the world");
      continue;
    }
    const std::string& name = c.collider->gameObject().name();
    if (c.collider->record_ != &c) report(fmt::format("the collider on '{}' does not point back to its record", name));
    // Leaves the record here, because the settled test below reads c.body->dirty.
    if (c.body && !Holds(impl.bodies, c.body)) {
      report(fmt::format("the collider on '{}' belongs to a body that left", name));
      continue;
    }
    if (c.placement == Placement::Part && !c.body)
      report(fmt::format("the collider on '{}' is a part of no body", name));
    if (c.object && c.object->getUserPointer() != &c.info)
      report(fmt::format("the Bullet object of the collider on '{}' points to another record", name));
    // The body it belongs to, unless a change waits for the next step.
    const bool settled = !impl.attachmentsDirty && c.placement != Placement::None &&
                         c.collider->transform().version() == c.seenVersion && !(c.body && c.body->dirty);
    // Works out the owner afresh and compares it with the stored one. With a transform version of
    // 7 and a seenVersion of 6 the move has not been taken in yet, so a difference is no error.
    if (settled && impl.FindBodyFor(*c.collider) != c.body)
      report(fmt::format("the collider on '{}' is held by a body other than the one on its object or nearest ancestor",
                         name));
  }

  for (const auto& jp : impl.joints) {
    const JointRecord& j = *jp;
    if (!j.joint || !live.count(j.joint)) {
      report("a joint record holds a joint that is no longer in the world");
      continue;
    }
    const std::string& name = j.joint->gameObject().name();
    if (j.joint->record_ != &j) report(fmt::format("the joint on '{}' does not point back to its record", name));
    // Either end may be null here. A record whose end has left is dropped before the next check
    // reads that end's Bullet body.
    if ((j.a && !Holds(impl.bodies, j.a)) || (j.b && !Holds(impl.bodies, j.b))) {
      report(fmt::format("the joint on '{}' holds a body that left", name));
      continue;
    }
    // A constraint needs at least body A. When j.b is null only side A is compared.
    if (j.constraint && (!j.a || &j.constraint->getRigidBodyA() != j.a->body.get() ||
                         (j.b && &j.constraint->getRigidBodyB() != j.b->body.get())))
      report(fmt::format("the constraint of the joint on '{}' ties other bodies than its record", name));
  }

  // While the order is marked dirty it may still list old bodies, so it is checked only when it
  // claims to be current.
  if (!impl.writeOrderDirty)
    for (const BodyRecord* b : impl.writeOrder)
      if (!Holds(impl.bodies, b)) report("the write-back order lists a body that left");
  // The pointers are only compared, so a pair that outlived its collider can be reported without
  // touching freed memory.
  for (const auto& [key, pair] : impl.pairs)
    if (!Holds(impl.colliders, pair.a) || !Holds(impl.colliders, pair.b))
      report("a touching pair holds a collider that left");
}

}  // namespace engine
