#include "engine/routines/routine_scheduler.h"

#include "engine/scene/component.h"
#include "engine/time/time.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (auto& [id, r] : records_)
    if (r->top) r->top.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto owned = std::make_unique<detail::RoutineRecord>();
  detail::RoutineRecord& r = *owned;
  r.id = nextId_++;
  r.scheduler = this;
  r.owner = &owner;
  r.top = h;
  r.leaf = h;
  h.promise().record = &r;
  records_.emplace(r.id, std::move(owned));
  owner.routines_.push_back(&r);
  const uint64_t id = r.id;
  Resume(r);
  return records_.count(id) && !records_.at(id)->stopped ? RoutineHandle(id) : RoutineHandle();
}

void RoutineScheduler::Enqueue(detail::RoutineRecord& r, WaitKind kind, double seconds,
                               std::function<bool()> until) {
  r.wait = kind;
  r.waitFrame = time_.frameCount();
  r.until = std::move(until);
  switch (kind) {
    case WaitKind::GameSeconds: r.wakeAt = time_.frameTimeAsDouble() + seconds; break;
    case WaitKind::RealSeconds: r.wakeAt = time_.realtimeAsDouble() + seconds; break;
    default: r.wakeAt = 0; break;
  }
  r.queued = true;
  switch (kind) {
    case WaitKind::FixedStep: fixedQueue_.push_back(&r); break;
    case WaitKind::EndOfFrame: endQueue_.push_back(&r); break;
    default: frameQueue_.push_back(&r); break;
  }
}

void RoutineScheduler::Resume(detail::RoutineRecord& r) {
  r.running = true;
  r.wait = WaitKind::None;
  r.leaf.resume();
  r.running = false;
  if (r.stopped || r.top.done()) Finish(r);
}

void RoutineScheduler::Finish(detail::RoutineRecord& r) {
  r.stopped = true;
  if (r.top) {
    r.top.destroy();  // destroys any sub-routine it was awaiting too
    r.top = {};
  }
  if (r.owner) {
    auto& list = r.owner->routines_;
    list.erase(std::remove(list.begin(), list.end(), &r), list.end());
    r.owner = nullptr;
  }
  // A record still sitting in a queue is freed when the queue reaches it.
  if (!r.queued) records_.erase(r.id);
}

void RoutineScheduler::Stop(detail::RoutineRecord& r) {
  if (r.stopped) return;
  if (r.running) {
    r.stopped = true;  // finished once its current step returns
    return;
  }
  Finish(r);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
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
  // Take the waiting entries; anything that waits again lands in the (emptied) queue.
  std::vector<detail::RoutineRecord*> batch = std::move(spare_);
  batch.clear();
  std::swap(batch, queue);
  const uint64_t frame = time_.frameCount();
  for (detail::RoutineRecord* r : batch) {
    bool due = true;
    if (frameWaits && !r->stopped) {
      // A wait that began this frame never ends in the same frame.
      due = r->waitFrame < frame;
      if (due && r->wait == WaitKind::GameSeconds) due = time_.frameTimeAsDouble() >= r->wakeAt;
      if (due && r->wait == WaitKind::RealSeconds) due = time_.realtimeAsDouble() >= r->wakeAt;
      // Still marked queued while the condition runs, so stopping the routine
      // from inside it leaves the record for this loop to free.
      if (due && r->wait == WaitKind::Until) due = !r->until || r->until();
    }
    r->queued = false;
    if (r->stopped) {
      records_.erase(r->id);
      continue;
    }
    if (!due) {
      r->queued = true;
      queue.push_back(r);
      continue;
    }
    Resume(*r);
  }
  batch.clear();
  spare_ = std::move(batch);
}

void RoutineScheduler::ResumeAfterFixedStep() { Drain(fixedQueue_, false); }
void RoutineScheduler::ResumeFrameWaits() { Drain(frameQueue_, true); }
void RoutineScheduler::ResumeEndOfFrame() { Drain(endQueue_, false); }

}  // namespace engine
