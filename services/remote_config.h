#pragma once
// Remotely tuned numbers, read by key with a default that applies whenever the
// service has no usable value.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace services {

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
  virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;

  // The game's bounds on an integer key: a tuned value outside them gives the
  // reader's default, as a value of the wrong type does.
  void LimitInt(std::string_view key, int32_t lo, int32_t hi) { limits_[std::string(key)] = {lo, hi}; }

 protected:
  bool WithinLimits(std::string_view key, int32_t value, std::pair<int32_t, int32_t>& limit) const {
    auto it = limits_.find(key);
    if (it == limits_.end()) return true;
    limit = it->second;
    return value >= limit.first && value <= limit.second;
  }

 private:
  std::map<std::string, std::pair<int32_t, int32_t>, std::less<>> limits_;
};

}  // namespace services
