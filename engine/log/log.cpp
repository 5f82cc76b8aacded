#include "engine/log/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace engine::log {
namespace {

std::atomic<Level> gConsoleLevel{Level::Info};

std::shared_ptr<spdlog::logger>& Console() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_mt("pellomar");
    l->set_pattern("[%l] %v");
    l->set_level(spdlog::level::trace);
    return l;
  }();
  return logger;
}

std::mutex& CapturesMutex() {
  static std::mutex m;
  return m;
}
std::vector<Capture*>& Captures() {
  static std::vector<Capture*> list;
  return list;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void SetConsoleLevel(Level level) { gConsoleLevel = level; }
Level ConsoleLevel() { return gConsoleLevel; }

void Write(Level level, std::string_view line) {
  if (level >= gConsoleLevel.load()) Console()->log(ToSpd(level), "{}", line);
  std::lock_guard lock(CapturesMutex());
  for (Capture* c : Captures()) c->Add(level, line);
}

Capture::Capture() {
  std::lock_guard lock(CapturesMutex());
  Captures().push_back(this);
}

Capture::~Capture() {
  std::lock_guard lock(CapturesMutex());
  auto& list = Captures();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Capture::Add(Level level, std::string_view line) {
  std::lock_guard lock(mutex_);
  entries_.push_back({level, std::string(line)});
}

std::vector<Entry> Capture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> Capture::Lines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.text);
  return out;
}

bool Capture::Contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.text.find(text) != std::string::npos; });
}

void Capture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace engine::log
