#pragma once
// Analytics into the local event log: service "analytics", events
// "level_started" / "level_completed" / "level_failed" with "level", and
// "custom" with "name" and "level".
#include "services/analytics.h"
#include "services/event_log.h"

namespace services {

class LocalAnalytics final : public Analytics {
 public:
  explicit LocalAnalytics(EventLog& log) : log_(log) {}
  void LevelStarted(int level) override;
  void LevelCompleted(int level) override;
  void LevelFailed(int level) override;
  void CustomEvent(std::string_view name, int level) override;

 private:
  EventLog& log_;
};

}  // namespace services
