#pragma once
// Keeps the routines of one world and resumes them at the points of the frame
// their waits name.
#include "engine/routines/routine.h"
#include "engine/scene/object.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Time;

namespace detail {
struct RoutineRecord {
  uint64_t id = 0;
  RoutineScheduler* scheduler = nullptr;
  // Empty once stopped; a Ref, so a check can tell an owner freed too early.
  Ref<Component> owner;
  Routine::Handle top;
  std::coroutine_handle<> leaf;  // the innermost routine, where execution stopped
  WaitKind wait = WaitKind::None;
  double wakeAt = 0;
  uint64_t waitFrame = 0;  // frame in which the wait began
  std::function<bool()> until;
  bool running = false;
  bool stopped = false;
  bool queued = false;
};
}  // namespace detail

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(Component& owner);
  bool IsRunning(const RoutineHandle& handle) const;
  size_t Count() const { return records_.size(); }

  // Frame points, called by the world's frame loop.
  void ResumeAfterFixedStep();
  void ResumeFrameWaits();
  void ResumeEndOfFrame();

  void Enqueue(detail::RoutineRecord& r, WaitKind kind, double seconds, std::function<bool()> until);

  // The world's validation pass: every running routine's owner is one of
  // `liveComponents`, on an active object, and lists it; every routine an owner
  // lists is kept here and names that owner; each waiting routine sits in one queue.
  void Validate(const std::unordered_set<const Component*>& liveComponents, std::vector<std::string>& problems) const;

 private:
  void Resume(detail::RoutineRecord& r);
  void Finish(detail::RoutineRecord& r);
  void Stop(detail::RoutineRecord& r);
  void DetachOwner(detail::RoutineRecord& r);
  void Drain(std::vector<detail::RoutineRecord*>& queue, bool frameWaits);

  Time& time_;
  uint64_t nextId_ = 1;
  std::unordered_map<uint64_t, std::unique_ptr<detail::RoutineRecord>> records_;
  std::vector<detail::RoutineRecord*> frameQueue_, fixedQueue_, endQueue_;
  std::vector<detail::RoutineRecord*> spare_;  // reused buffer for draining
  int draining_ = 0;  // queues being drained hold their batch outside the queue
};

}  // namespace engine
