#pragma once
// Level events and custom events with a level number.
#include <string_view>

namespace services {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void LevelStarted(int level) = 0;
  virtual void LevelCompleted(int level) = 0;
  virtual void LevelFailed(int level) = 0;
  virtual void CustomEvent(std::string_view name, int level) = 0;
};

}  // namespace services
