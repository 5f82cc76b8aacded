/*
 * Records progression steps in an event log held by reference, which must outlive this object.
 */
#include "services/local_progression_analytics.h"

namespace services {

// Passes no fields, so the line holds only seq, service and event.
void LocalProgressionAnalytics::Initialize() { log_.Write("progression", "initialize"); }
void LocalProgressionAnalytics::Start(std::string_view level) {
  log_.Write("progression", "start", {{"level", level}});
}
void LocalProgressionAnalytics::Complete(std::string_view level) {
  log_.Write("progression", "complete", {{"level", level}});
}
void LocalProgressionAnalytics::Fail(std::string_view level) {
  log_.Write("progression", "fail", {{"level", level}});
}

}  // namespace services
