#pragma once
// Routines: C++20 coroutines that run across frames, owned by a component.
//
//   Routine Blink() {
//     while (true) { Toggle(); co_await WaitSeconds{0.5f}; }
//   }
//   blinkRoutine = StartRoutine(Blink());
//
// Waits name their clock: NextFrame, WaitFixedStep (end of the next physics
// step), WaitEndOfFrame, WaitSeconds (game time, scaled), WaitRealSeconds.
// Awaiting another Routine runs it to completion as part of this one.
#include "engine/routines/coroutine_support.h"
#include <cstdint>
#include <functional>

namespace engine {

class RoutineScheduler;
class Component;

namespace detail {
struct RoutineRecord;
}

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept;

    detail::RoutineRecord* record = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // co_await on a routine runs it inside the awaiting one.
  struct SubAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  SubAwaiter operator co_await() && noexcept { return SubAwaiter{handle_}; }

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Names a running routine. Empty when the routine never waited or has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit operator bool() const { return id_ != 0; }
  uint64_t id() const { return id_; }
  void Reset() { id_ = 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

enum class WaitKind { None, NextFrame, FixedStep, EndOfFrame, GameSeconds, RealSeconds, Until };

namespace detail {
void Suspend(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> until);
}

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::NextFrame, 0, {}); }
  void await_resume() const noexcept {}
};

struct WaitFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::FixedStep, 0, {}); }
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::EndOfFrame, 0, {}); }
  void await_resume() const noexcept {}
};

// Seconds of game time: scaled by the time scale, frozen at scale 0.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::GameSeconds, seconds, {}); }
  void await_resume() const noexcept {}
};

// Seconds of real time, whatever the time scale.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::RealSeconds, seconds, {}); }
  void await_resume() const noexcept {}
};

// Checked once per frame, after the per-frame callbacks.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::Until, 0, condition); }
  void await_resume() const noexcept {}
};

}  // namespace engine
