/*
 * Moves control between nested routines and into the scheduler. Awaiting a routine hands execution
 * straight to the child, whose end hands it back to the parent; both share one record, whose leaf
 * names the frame to resume next. A wait at any depth thus queues the whole chain as one entry.
 */
#include "engine/routines/routine.h"

#include "engine/log/log.h"
#include "engine/routines/routine_scheduler.h"

#include <exception>

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
  // A throwing routine ends; the game goes on.
  try {
    // Rethrows the exception in flight so that its type can be caught.
    throw;
  } catch (const std::exception& e) {
    log::Error("routine ended by exception: {}", e.what());
  } catch (...) {
    log::Error("routine ended by unknown exception");
  }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    if (p.record) p.record->leaf = p.continuation;
    return p.continuation;
  }
  // A top routine has no parent to return to, so control goes back to whoever called resume().
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::SubAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& cp = child.promise();
  cp.record = parent.promise().record;
  cp.continuation = parent;
  if (cp.record) cp.record->leaf = child;
  return child;
}

namespace detail {
void Suspend(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> until) {
  RoutineRecord* r = h.promise().record;
  if (!r) {
    log::Error("a routine waited without having been started by a component");
    return;
  }
  r->leaf = h;
  r->scheduler->Enqueue(*r, kind, seconds, std::move(until));
}
}  // namespace detail

}  // namespace engine
