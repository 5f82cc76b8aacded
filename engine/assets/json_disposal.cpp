#include "engine/assets/json_disposal.h"

#include "engine/assets/json_parse.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

// Under the address sanitizer documents are freed where they are let go. Its
// leak checker, stopping every thread for its scan at exit, was seen to crash
// on a run whose disposal worker had come and gone around the GL context's
// teardown (as it does on Mesa's own threads, see the tests' sanitizer setup).
#if defined(__SANITIZE_ADDRESS__)
#define PELLOMAR_DISPOSAL_WORKER 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLOMAR_DISPOSAL_WORKER 0
#endif
#endif
#if !defined(PELLOMAR_DISPOSAL_WORKER)
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define PELLOMAR_DISPOSAL_WORKER 0  // a page built without threads
#else
#define PELLOMAR_DISPOSAL_WORKER 1
#endif
#endif

namespace engine {
namespace {

// Set once the worker is shut down at exit; a trivial atomic is never torn
// down, so documents released by later static destructors still see it.
std::atomic<bool> gDisposalClosed{false};

class Disposal {
 public:
  ~Disposal() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_.notify_all();
    gDisposalClosed = true;
    if (worker_.joinable()) worker_.join();
    // Anything left (no worker ever started) goes now.
    for (auto& doc : queue_) ReleaseJson(doc);
  }

  // False when no worker can take it; the caller frees the document itself.
  bool Take(nlohmann::json& doc) {
    std::unique_lock lock(mutex_);
    if (stopping_) return false;
    if (!running_) {
      // The last worker ran out of work and has ended (or is ending).
      if (worker_.joinable()) worker_.join();
      try {
        worker_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        return false;
      }
      running_ = true;
    }
    queue_.push_back(std::move(doc));
    doc = nullptr;
    ++pending_;
    return true;
  }

  void Finish() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

  size_t Pending() {
    std::lock_guard lock(mutex_);
    return pending_;
  }

 private:
  // Looks for more work every few milliseconds once the queue is empty, and
  // ends after a while without any. A level load hands over a document for
  // every file it reads, a few hundred in a row: a thread started for each, or
  // a wake-up for each, cost more than freeing them. No worker lingers
  // between loads, nor to the end of the program.
  void Run() {
    std::unique_lock lock(mutex_);
    int idlePolls = 0;
    for (;;) {
      if (queue_.empty()) {
        if (stopping_ || ++idlePolls > kIdlePolls) {
          running_ = false;
          return;
        }
        work_.wait_for(lock, kPoll, [this] { return stopping_; });
        continue;
      }
      idlePolls = 0;
      nlohmann::json doc = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      ReleaseJson(doc);
      lock.lock();
      --pending_;
      if (pending_ == 0) done_.notify_all();
    }
  }

  static constexpr std::chrono::milliseconds kPoll{2};
  static constexpr int kIdlePolls = 25;

  std::mutex mutex_;
  std::condition_variable done_;
  std::condition_variable work_;
  std::deque<nlohmann::json> queue_;
  size_t pending_ = 0;
  bool stopping_ = false;
  bool running_ = false;
  std::thread worker_;
};

Disposal& TheDisposal() {
  static Disposal disposal;
  return disposal;
}

}  // namespace

void DisposeJsonLater(nlohmann::json& doc) {
#if !PELLOMAR_DISPOSAL_WORKER
  ReleaseJson(doc);
#else
  // Scalars have nothing worth a hand-over.
  if (!doc.is_structured()) {
    doc = nullptr;
    return;
  }
  if (gDisposalClosed || !TheDisposal().Take(doc)) ReleaseJson(doc);
#endif
}

void FinishJsonDisposal() {
  if (!gDisposalClosed) TheDisposal().Finish();
}

size_t JsonDisposalPending() { return gDisposalClosed ? 0 : TheDisposal().Pending(); }

}  // namespace engine
