#pragma once
// Progression analytics into the local event log: service "progression",
// events "initialize", and "start" / "complete" / "fail" with "level" as text.
#include "services/event_log.h"
#include "services/progression_analytics.h"

namespace services {

class LocalProgressionAnalytics final : public ProgressionAnalytics {
 public:
  explicit LocalProgressionAnalytics(EventLog& log) : log_(log) {}
  void Initialize() override;
  void Start(std::string_view level) override;
  void Complete(std::string_view level) override;
  void Fail(std::string_view level) override;

 private:
  EventLog& log_;
};

}  // namespace services
