/*
 * Runs each routine until its next wait and parks its record in one of three queues, which the
 * frame points drain. Start puts a record in records_ and runs the first step; a wait inside that
 * step calls Enqueue, and Drain later calls Resume for the entries that are due. records_ owns the
 * records, while the queues and the owner's list hold plain pointers. Ending a routine therefore
 * depends on its flags: running delays the destruction of its frame, queued delays the freeing of
 * its record.
 */
#include "engine/routines/routine_scheduler.h"

#include "engine/debug/assert.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (auto& [id, r] : records_)
    if (r->top) r->top.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  PELLOMAR_ASSERT(&owner.world().routines() == this, "'{}' starts a routine in another world's scheduler",
                  owner.name());
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto owned = std::make_unique<detail::RoutineRecord>();
  detail::RoutineRecord& r = *owned;
  r.id = nextId_++;
  r.scheduler = this;
  r.owner = Ref<Component>(&owner);
  r.top = h;
  r.leaf = h;
  // Set before the first step, because Suspend finds the record through the promise.
  h.promise().record = &r;
  records_.emplace(r.id, std::move(owned));
  owner.routines_.push_back(&r);
  // Copied because Resume frees the record if the routine ends in its first step.
  const uint64_t id = r.id;
  Resume(r);
  return records_.count(id) && !records_.at(id)->stopped ? RoutineHandle(id) : RoutineHandle();
}

void RoutineScheduler::Enqueue(detail::RoutineRecord& r, WaitKind kind, double seconds,
                               std::function<bool()> until) {
  // Queued twice, a routine would be resumed twice and freed twice.
  PELLOMAR_ASSERT(!r.queued, "routine {} waits again while already waiting", r.id);
  PELLOMAR_ASSERT(r.scheduler == this, "routine {} waits in another world's scheduler", r.id);
  r.wait = kind;
  r.waitFrame = time_.frameCount();
  r.until = std::move(until);
  switch (kind) {
    case WaitKind::GameSeconds: r.wakeAt = time_.frameTimeAsDouble() + seconds; break;
    case WaitKind::RealSeconds: r.wakeAt = time_.waitRealtimeAsDouble() + seconds; break;
    default: r.wakeAt = 0; break;
  }
  r.queued = true;
  switch (kind) {
    case WaitKind::FixedStep: fixedQueue_.push_back(&r); break;
    case WaitKind::EndOfFrame: endQueue_.push_back(&r); break;
    default: frameQueue_.push_back(&r); break;
  }
}

// May free r, so callers must not touch it afterwards.
void RoutineScheduler::Resume(detail::RoutineRecord& r) {
  r.running = true;
  r.wait = WaitKind::None;
  r.leaf.resume();
  r.running = false;
  // Only now is the frame suspended; a Stop made during the step left its destruction to this
  // line.
  if (r.stopped || r.top.done()) Finish(r);
}

void RoutineScheduler::Finish(detail::RoutineRecord& r) {
  // Set before the frame is destroyed, so a destructor in it that stops this routine again finds
  // nothing to do.
  r.stopped = true;
  if (r.top) {
    r.top.destroy();  // destroys any sub-routine it was awaiting too
    r.top = {};
  }
  DetachOwner(r);
  // A record still sitting in a queue is freed when the queue reaches it.
  if (!r.queued) records_.erase(r.id);
}

void RoutineScheduler::DetachOwner(detail::RoutineRecord& r) {
  Component* owner = r.owner.get();
  PELLOMAR_ASSERT(owner || !r.owner.IsStale(), "routine {} outlived its owner without being stopped", r.id);
  if (owner) {
    auto& list = owner->routines_;
    list.erase(std::remove(list.begin(), list.end(), &r), list.end());
  }
  r.owner.Reset();
}

void RoutineScheduler::Stop(detail::RoutineRecord& r) {
  if (r.stopped) return;
  if (r.running) {
    // Finished once its current step returns. The owner lets go now: the step
    // may be the one destroying it at once, and must not reach it afterwards.
    r.stopped = true;
    DetachOwner(r);
    return;
  }
  Finish(r);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  // Ids start at 1, so an empty handle, with id 0, finds no record.
  auto it = records_.find(handle.id());
  if (it != records_.end()) Stop(*it->second);
}

void RoutineScheduler::StopAll(Component& owner) {
  const auto list = owner.routines_;  // Stop edits the owner's list
  for (detail::RoutineRecord* r : list) Stop(*r);
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
  auto it = records_.find(handle.id());
  return it != records_.end() && !it->second->stopped;
}

void RoutineScheduler::Drain(std::vector<detail::RoutineRecord*>& queue, bool frameWaits) {
  // Tells Validate that some records are marked queued while they sit in the batch, not in a
  // queue.
  ++draining_;
  // Take the waiting entries; anything that waits again lands in the (emptied) queue.
  std::vector<detail::RoutineRecord*> batch = std::move(spare_);
  batch.clear();
  std::swap(batch, queue);
  const uint64_t frame = time_.frameCount();
  for (detail::RoutineRecord* r : batch) {
    bool due = true;
    // A stopped routine skips these tests, so its condition is not called again.
    if (frameWaits && !r->stopped) {
      // A wait that began this frame never ends in the same frame.
      due = r->waitFrame < frame;
      // WaitSeconds{0.5f} begun in frame 10 at 3.0 has wakeAt 3.5: it resumes in the first drain
      // from frame 11 on whose frame time has reached 3.5.
      if (due && r->wait == WaitKind::GameSeconds) due = time_.frameTimeAsDouble() >= r->wakeAt;
      if (due && r->wait == WaitKind::RealSeconds) due = time_.waitRealtimeAsDouble() >= r->wakeAt;
      // Still marked queued while the condition runs, so stopping the routine
      // from inside it leaves the record for this loop to free.
      if (due && r->wait == WaitKind::Until) due = !r->until || r->until();
    }
    // Cleared before Resume: a new wait asserts that it is unset, and Finish frees the record only
    // when it is.
    r->queued = false;
    if (r->stopped) {
      // Finish has already destroyed the frame and detached the owner; only the record remained.
      records_.erase(r->id);
      continue;
    }
    if (!due) {
      r->queued = true;
      // Goes behind any routine that began a new wait earlier in this drain.
      queue.push_back(r);
      continue;
    }
    Resume(*r);
  }
  // The pointers may be stale by now; only the buffer's capacity is kept.
  batch.clear();
  spare_ = std::move(batch);
  --draining_;
}

// These waits have no deadline: whatever is queued when the drain begins resumes, and a routine
// that waits again is left for the next drain.
void RoutineScheduler::ResumeAfterFixedStep() { Drain(fixedQueue_, false); }
void RoutineScheduler::ResumeFrameWaits() { Drain(frameQueue_, true); }
void RoutineScheduler::ResumeEndOfFrame() { Drain(endQueue_, false); }

}  // namespace engine

namespace engine {

// Adds a message per broken rule and changes nothing; once a routine's owner is unusable, the
// checks that would read it are skipped.
void RoutineScheduler::Validate(const std::unordered_set<const Component*>& liveComponents,
                                std::vector<std::string>& problems) const {
  auto who = [](const Component& c) { return fmt::format("'{}' ({})", c.gameObject().name(), c.TypeName()); };
  std::unordered_map<const detail::RoutineRecord*, int> inQueues;
  for (const auto* queue : {&frameQueue_, &fixedQueue_, &endQueue_})
    for (const detail::RoutineRecord* r : *queue) ++inQueues[r];

  for (const auto& [id, owned] : records_) {
    const detail::RoutineRecord& r = *owned;
    if (r.id != id) problems.push_back(fmt::format("routine {} is kept under id {}", r.id, id));
    if (draining_ == 0) {
      const int n = inQueues.count(&r) ? inQueues.at(&r) : 0;
      if (n != (r.queued ? 1 : 0))
        problems.push_back(fmt::format("routine {} is in {} queues but marked {}", r.id, n,
                                       r.queued ? "waiting" : "not waiting"));
    }
    // A stopped record can still be here, waiting for its queue to reach it or for its step to
    // return.
    if (r.stopped) {
      if (r.owner.get()) problems.push_back(fmt::format("routine {} is stopped but still owned", r.id));
      continue;
    }
    const Component* owner = r.owner.get();
    if (!owner) {
      problems.push_back(fmt::format("routine {} runs without a live owner", r.id));
      continue;
    }
    if (!liveComponents.count(owner)) {
      problems.push_back(fmt::format("routine {} is owned by a component that is not in the world", r.id));
      continue;
    }
    if (owner->destroyed_)
      problems.push_back(fmt::format("routine {} is owned by {}, which has been destroyed", r.id, who(*owner)));
    if (!owner->gameObject().activeInHierarchy())
      problems.push_back(fmt::format("routine {} runs on {}, whose object is inactive", r.id, who(*owner)));
    const auto& list = owner->routines_;
    if (std::count(list.begin(), list.end(), &r) != 1)
      problems.push_back(fmt::format("routine {} is not listed once by its owner {}", r.id, who(*owner)));
  }
  std::unordered_set<const detail::RoutineRecord*> kept;
  // Addresses are gathered first, so a listed pointer can be looked up without being followed.
  for (const auto& entry : records_) kept.insert(entry.second.get());
  for (const Component* c : liveComponents)
    for (const detail::RoutineRecord* listed : c->routines_) {
      if (!kept.count(listed))  // not read: it may be freed memory
        problems.push_back(fmt::format("{} lists a routine this world does not keep", who(*c)));
      else if (listed->owner.get() != c)
        problems.push_back(fmt::format("{} lists routine {}, which names another owner", who(*c), listed->id));
    }
}

}  // namespace engine
