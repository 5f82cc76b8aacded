#pragma once
// Attribution: events identified by a token issued by the attribution service.
#include <string_view>

namespace services {

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void TrackEvent(std::string_view token) = 0;
};

}  // namespace services
