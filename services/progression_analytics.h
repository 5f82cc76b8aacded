#pragma once
// Progression events; the level travels as text.
#include <string_view>

namespace services {

class ProgressionAnalytics {
 public:
  virtual ~ProgressionAnalytics() = default;
  virtual void Initialize() = 0;
  virtual void Start(std::string_view level) = 0;
  virtual void Complete(std::string_view level) = 0;
  virtual void Fail(std::string_view level) = 0;
};

}  // namespace services
