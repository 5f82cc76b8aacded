/*
 * Passes each written line to a spdlog logger that is built on first use. A Capture adds its own
 * sink for as long as it lives and reads back through it, so it holds only lines written in that
 * time. Levels are translated to spdlog's on the way in and back again when a capture stores the
 * line.
 */
#include "engine/log/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace engine::log {
namespace {

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

// spdlog has more levels than Level: trace folds into Debug, and critical into Error.
Level FromSpd(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug: return Level::Debug;
    case spdlog::level::info: return Level::Info;
    case spdlog::level::warn: return Level::Warn;
    default: return Level::Error;
  }
}

std::atomic<Level> gConsoleLevel{Level::Info};

// One logger with two sinks: stderr, filtered at the console level, and the
// live captures, which see every line.
struct Sinks {
  std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  std::shared_ptr<spdlog::sinks::dist_sink_mt> captures = std::make_shared<spdlog::sinks::dist_sink_mt>();
  // Stays below the two sinks: members are initialised in order, and the logger copies both
  // pointers.
  spdlog::logger logger{"pellomar", {console, captures}};

  Sinks() {
    console->set_pattern("[%l] %v");
    console->set_level(ToSpd(gConsoleLevel.load()));
    // The logger checks its own level before any sink does; at spdlog's default of info, captures
    // would miss debug lines.
    logger.set_level(spdlog::level::trace);
  }
};

Sinks& Log() {
  static Sinks sinks;
  return sinks;
}

}  // namespace

namespace detail {

// What one Capture has seen: each line as written (without the console's
// pattern) and its level.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Runs `read` under the lock and returns by value, since plain auto drops references. `read`
  // must not log: the line would come back to this sink and lock the same mutex twice.
  template <class F>
  auto Read(F&& read) {
    std::lock_guard lock(mutex_);
    return read(entries_);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 protected:
  // base_sink calls this with mutex_ already held, so it takes no lock. The payload is only a
  // view, hence the copy.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    entries_.push_back({FromSpd(msg.level), std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}

 private:
  std::vector<Entry> entries_;
};

}  // namespace detail

void SetConsoleLevel(Level level) {
  gConsoleLevel = level;
  Log().console->set_level(ToSpd(level));
}
Level ConsoleLevel() { return gConsoleLevel; }

void Write(Level level, std::string_view line) {
  // The line goes in as finished text, not as a format string, so braces in it stay as they are.
  Log().logger.log(ToSpd(level), spdlog::string_view_t(line.data(), line.size()));
}

Capture::Capture() : sink_(std::make_shared<detail::CaptureSink>()) { Log().captures->add_sink(sink_); }

// The distributor shares ownership of the sink, so without this it would go on collecting lines.
Capture::~Capture() { Log().captures->remove_sink(sink_); }

std::vector<Entry> Capture::Entries() const {
  return sink_->Read([](const std::vector<Entry>& entries) { return entries; });
}

std::vector<std::string> Capture::Lines() const {
  return sink_->Read([](const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.push_back(e.text);
    return out;
  });
}

bool Capture::Contains(std::string_view text) const {
  return sink_->Read([&](const std::vector<Entry>& entries) {
    // An empty text matches any entry, but the answer is still false when nothing was captured.
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.text.find(text) != std::string::npos; });
  });
}

void Capture::Clear() { sink_->Clear(); }

}  // namespace engine::log
