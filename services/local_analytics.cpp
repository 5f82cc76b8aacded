/*
 * Writes each level or custom event as one entry in an event log held by reference, which must
 * outlive this object.
 */
#include "services/local_analytics.h"

namespace services {

void LocalAnalytics::LevelStarted(int level) {
  log_.Write("analytics", "level_started", {{"level", level}});
}
void LocalAnalytics::LevelCompleted(int level) {
  log_.Write("analytics", "level_completed", {{"level", level}});
}
void LocalAnalytics::LevelFailed(int level) {
  log_.Write("analytics", "level_failed", {{"level", level}});
}
// The caller's name becomes a field; the event itself stays "custom".
void LocalAnalytics::CustomEvent(std::string_view name, int level) {
  log_.Write("analytics", "custom", {{"name", name}, {"level", level}});
}

}  // namespace services
