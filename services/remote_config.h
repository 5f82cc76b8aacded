#pragma once
// Remotely tuned numbers, read by key with a default that applies whenever the
// service has no usable value.
#include <cstdint>
#include <string_view>

namespace services {

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
  virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
};

}  // namespace services
