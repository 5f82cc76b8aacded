/*
 * Keeps queued calls with absolute due times and runs them as the clock advances.
 */
#include "services/delayed_calls.h"

#include <algorithm>

namespace services {

void DelayedCalls::After(float seconds, std::function<void()> call) {
  queue_.push_back({now_ + std::max(0.0f, seconds), nextOrder_++, std::move(call)});
}

void DelayedCalls::Advance(float seconds) {
  if (seconds > 0) now_ += seconds;
  // Calls queued during this pass get this order or higher, so the search skips them.
  const uint64_t queuedBefore = nextOrder_;
  for (;;) {
    auto next = queue_.end();
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (it->due > now_ || it->order >= queuedBefore) continue;
      if (next == queue_.end() || it->due < next->due ||
          (it->due == next->due && it->order < next->order))
        next = it;
    }
    if (next == queue_.end()) return;
    // Taken out before running, since the call may itself change the queue.
    std::function<void()> call = std::move(next->call);
    queue_.erase(next);
    call();
  }
}

}  // namespace services
