// The world validation pass: every link the world keeps between its objects,
// components, behaviours and routines is checked against the other side.
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

// "root/child/name". The walk stops at a parent that is not a live object (it
// may be freed memory) and after as many steps as the world has objects, so a
// broken or looping link cannot take down or hang the pass that reports it.
std::string PathOf(const GameObject& go, const std::unordered_set<const Transform*>& live) {
  // Built from the leaf upwards: for c under b under a it reads "c", then "b/c", then "a/b/c".
  // Each parent is looked up in the live set before it is followed.
  std::string path = go.name();
  const Transform* t = go.transform().parent();
  for (size_t depth = 0; t && live.count(t) && depth < live.size(); ++depth, t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

}  // namespace

// Works in passes whose order matters: the first two fill the sets of live transforms and
// components, and later passes test a pointer against those sets before following it. A broken
// link adds a line and the pass goes on, so one call can report many problems. Nothing in the
// world's own lists is changed here.
std::vector<std::string> World::Validate() const {
  std::vector<std::string> problems;
  const size_t limit = objects_.size();
  std::unordered_set<const Transform*> liveTransforms;
  std::unordered_set<const Component*> liveComponents;
  for (const auto& go : objects_) liveTransforms.insert(go->transform_);
  auto path = [&](const GameObject& go) { return PathOf(go, liveTransforms); };

  // Objects and their component lists.
  for (size_t i = 0; i < objects_.size(); ++i) {
    const GameObject& go = *objects_[i];
    // An object records its own position in objects_, so the two must agree after every insertion,
    // move or removal.
    if (go.storeIndex_ != i) problems.push_back(fmt::format("'{}': stored at {} but thinks {}", path(go), i, go.storeIndex_));
    if (go.world_ != this) problems.push_back(fmt::format("'{}': names another world", path(go)));
    if (go.components_.empty() || go.components_.front().get() != go.transform_)
      problems.push_back(fmt::format("'{}': its transform is not its first component", path(go)));
    for (const auto& c : go.components_) {
      if (!c) {
        problems.push_back(fmt::format("'{}': an empty component slot", path(go)));
        continue;
      }
      if (c->gameObject_ != &go)
        problems.push_back(fmt::format("'{}': lists a {} that names another object as its owner", path(go), c->TypeName()));
      // The set spans all objects, so this catches a component held by two objects as well as one
      // repeated within a single list. The dispatch and routine checks below rely on the set being
      // complete by then.
      if (!liveComponents.insert(c.get()).second)
        problems.push_back(fmt::format("'{}': a {} listed twice", path(go), c->TypeName()));
      if (!c->IsAlive()) problems.push_back(fmt::format("'{}': lists a {} marked dead", path(go), c->TypeName()));
    }
  }

  // Parent and child links, both ways, and the roots.
  std::unordered_map<const Transform*, int> rootCount;
  for (const Transform* r : roots_) {
    if (!liveTransforms.count(r)) {
      problems.push_back("a root that is not a live object of this world");
      continue;
    }
    // Compared with exactly 2, so a root listed three times still yields one line. The counts also
    // serve the next loop, which looks up objects without a parent.
    if (++rootCount[r] == 2) problems.push_back(fmt::format("'{}': listed twice as a root", path(r->gameObject())));
    if (r->parent_) problems.push_back(fmt::format("'{}': listed as a root but has a parent", path(r->gameObject())));
  }
  for (const auto& owned : objects_) {
    const Transform& t = *owned->transform_;
    if (!t.parent_) {
      if (!rootCount.count(&t)) problems.push_back(fmt::format("'{}': has no parent and is not a root", path(*owned)));
    } else if (!liveTransforms.count(t.parent_)) {
      // The continue also leaves out this object's own child list.
      problems.push_back(fmt::format("'{}': its parent is not a live object of this world", owned->name()));
      continue;
    } else {
      const auto& siblings = t.parent_->children_;
      // Exactly one entry is right: 0 means the parent does not know the child, 2 or more that it
      // was added again.
      const auto n = std::count(siblings.begin(), siblings.end(), &t);
      if (n != 1) problems.push_back(fmt::format("'{}': its parent lists it {} times", path(*owned), n));
    }
    for (const Transform* child : t.children_) {
      if (!liveTransforms.count(child))
        problems.push_back(fmt::format("'{}': a child that is not a live object of this world", path(*owned)));
      else if (child->parent_ != &t)
        problems.push_back(fmt::format("'{}': lists '{}' as a child, which names another parent", path(*owned),
                                       child->gameObject().name()));
    }
  }
  for (const auto& owned : objects_) {  // a loop of parents would reach no root
    // A sound chain visits each object at most once. With 3 objects its depth ends at 3 or less,
    // while a loop runs on to 4 and is reported. Objects hanging below a loop are reported too,
    // since their walk enters it.
    size_t depth = 0;
    for (const Transform* t = owned->transform_; t && liveTransforms.count(t) && depth <= limit; t = t->parent_)
      ++depth;
    if (depth > limit) problems.push_back(fmt::format("'{}': its parents form a loop", owned->name()));
  }

  // Activity and the enabled state each component was last told about. Inside
  // a Construction nothing is woken yet, so there is nothing to compare.
  if (constructionDepth_ == 0) {
    for (const auto& owned : objects_) {
      const GameObject& go = *owned;
      const Transform* parent = go.transform_->parent_;
      if (parent && !liveTransforms.count(parent)) continue;  // reported above
      // Only the direct parent's stored flag is consulted. An object whose own flag is on, under
      // an inactive parent, must therefore read as inactive; a root depends on its own flag alone.
      const bool active = go.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
      if (go.activeInHierarchy_ != active)
        problems.push_back(fmt::format("'{}': reads as {} in the hierarchy but its own flag and its parent say {}",
                                       path(go), go.activeInHierarchy_ ? "active" : "inactive",
                                       active ? "active" : "inactive"));
      for (const auto& c : go.components_) {
        // Transforms are exempt from the enabled checks, and so is whatever is being destroyed,
        // since its state may already be partly taken down.
        if (!c || c.get() == go.transform_ || c->destroyed_ || go.destroying_) continue;
        // All three must hold: an enabled, woken component on an inactive object is expected to
        // have been told it is disabled.
        const bool effective = c->enabled_ && c->awoken_ && go.activeInHierarchy_;
        if (c->effective_ != effective)
          problems.push_back(fmt::format("'{}': its {} was last told it is {} but is {}", path(go), c->TypeName(),
                                         c->effective_ ? "enabled" : "disabled", effective ? "enabled" : "disabled"));
        if (go.activeInHierarchy_ && !c->awoken_)
          problems.push_back(fmt::format("'{}': its {} is on an active object but was never woken", path(go),
                                         c->TypeName()));
        // Being effective and holding a dispatch slot go together for a behaviour; without a slot
        // its per-frame callbacks would never run.
        if (const auto* b = dynamic_cast<const Behaviour*>(c.get()); b && b->effective_ && b->dispatchIndex_ == Behaviour::kNotListed)
          problems.push_back(fmt::format("'{}': its {} is enabled but never called", path(go), b->TypeName()));
      }
    }
  }

  // The per-frame dispatch list.
  size_t empty = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    const Behaviour* b = behaviours_[i];
    // Null slots are legal holes in the list. They are counted here because behaviourCount()
    // subtracts freeDispatchSlots_ from the list's size, and a wrong tally would falsify it.
    if (!b) {
      ++empty;
      continue;
    }
    // Checked before any member is read, as the pointer may be dangling.
    if (!liveComponents.count(b)) {
      problems.push_back(fmt::format("dispatch slot {} holds a behaviour that is not a live component", i));
      continue;
    }
    if (b->dispatchIndex_ != i)
      problems.push_back(fmt::format("'{}': its {} sits in dispatch slot {} but thinks {}", path(b->gameObject()),
                                     b->TypeName(), i, b->dispatchIndex_));
    if (!b->effective_)
      problems.push_back(fmt::format("'{}': its {} is dispatched while not active and enabled", path(b->gameObject()),
                                     b->TypeName()));
  }
  if (empty != freeDispatchSlots_)
    problems.push_back(fmt::format("{} empty dispatch slots counted as {}", empty, freeDispatchSlots_));

  // Routines and their owners.
  routines_.Validate(liveComponents, problems);

  // Systems append to the same list, so their lines come last.
  for (const auto& s : systems_) s->Validate(problems);
  return problems;
}

}  // namespace engine
