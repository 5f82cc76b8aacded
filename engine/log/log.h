#pragma once
// The game's debug log. Lines go through one spdlog logger to stderr and to a
// sink per live Capture, so tests can read exactly what the game said.
#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

namespace detail {
class CaptureSink;
}

enum class Level { Debug, Info, Warn, Error };

void Write(Level level, std::string_view line);

template <class... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Warn, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Lowest level printed to stderr (captures always see everything).
void SetConsoleLevel(Level level);
Level ConsoleLevel();

struct Entry {
  Level level;
  std::string text;
};

// Records every line written while it is alive, from any thread. Several may
// be alive at once; each is a sink of its own on the game's logger.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Entry> Entries() const;
  std::vector<std::string> Lines() const;
  bool Contains(std::string_view text) const;
  void Clear();

 private:
  std::shared_ptr<detail::CaptureSink> sink_;
};

}  // namespace engine::log
