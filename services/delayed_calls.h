#pragma once
// The clock of a local test service: results of asynchronous requests are
// queued with a delay and delivered when the game pumps the services, never
// from inside the request itself, so listeners see the order a real service
// would give. Deterministic: only pumped time counts.
#include <cstdint>
#include <functional>
#include <vector>

namespace services {

class DelayedCalls {
 public:
  // Runs `call` once `seconds` of pumped time have passed (at the earliest at the next Advance).
  void After(float seconds, std::function<void()> call);
  // Moves the clock on and runs every call now due, earliest first and in the
  // order they were queued on ties. Calls queued while these run wait for the
  // next Advance even when their delay is 0.
  void Advance(float seconds);
  void Clear() { queue_.clear(); }
  double now() const { return now_; }
  size_t pending() const { return queue_.size(); }

 private:
  struct Entry {
    double due;
    uint64_t order;
    std::function<void()> call;
  };
  std::vector<Entry> queue_;
  double now_ = 0;
  uint64_t nextOrder_ = 0;
};

}  // namespace services
