#pragma once
// Attribution into the local event log: service "attribution", event "track"
// with "token".
#include "services/attribution.h"
#include "services/event_log.h"

namespace services {

class LocalAttribution final : public Attribution {
 public:
  explicit LocalAttribution(EventLog& log) : log_(log) {}
  void TrackEvent(std::string_view token) override;

 private:
  EventLog& log_;
};

}  // namespace services
