/*
 * Writes each tracked token to an event log owned elsewhere.
 */
#include "services/local_attribution.h"

namespace services {

void LocalAttribution::TrackEvent(std::string_view token) {
  log_.Write("attribution", "track", {{"token", token}});
}

}  // namespace services
