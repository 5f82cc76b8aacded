// The exits waiting for the next step, found by collider.
#include "engine/physics/physics_impl.h"

namespace engine::physics_detail {

void PendingExits::Push(Event e) {
  const auto index = static_cast<uint32_t>(events_.size());
  for (const Collider* c : {e.a.get(), e.b.get()})
    if (c) byCollider_[c].push_back(index);
  events_.push_back(std::move(e));
  taken_.push_back(false);
}

std::vector<Event> PendingExits::TakeFor(const Collider& c) {
  std::vector<Event> out;
  auto it = byCollider_.find(&c);
  if (it == byCollider_.end()) return out;
  for (uint32_t i : it->second) {
    // The address may have been a collider destroyed since, its exits already
    // taken; the event's own references say whether it names this one.
    Event& e = events_[i];
    if (taken_[i] || (e.a.get() != &c && e.b.get() != &c)) continue;
    taken_[i] = true;
    out.push_back(std::move(e));
  }
  byCollider_.erase(it);
  return out;
}

std::vector<Event> PendingExits::TakeAll() {
  std::vector<Event> out;
  out.reserve(events_.size());
  for (size_t i = 0; i < events_.size(); ++i)
    if (!taken_[i]) out.push_back(std::move(events_[i]));
  Clear();
  return out;
}

void PendingExits::Clear() {
  events_.clear();
  taken_.clear();
  byCollider_.clear();
}

}  // namespace engine::physics_detail
