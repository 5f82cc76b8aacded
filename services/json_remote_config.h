#pragma once
// Remote tuning from a local JSON file: one object of key -> value. No file
// means every default applies. A file that cannot be read or parsed is
// reported once and ignored; a value of the wrong type falls back to the
// default with a log line naming the key.
#include "services/remote_config.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace services {

class JsonRemoteConfig final : public RemoteConfig {
 public:
  // No values at all: every read gives its default.
  JsonRemoteConfig() = default;
  // Reads the file now; an empty path is the same as no file.
  explicit JsonRemoteConfig(const std::filesystem::path& file);
  static JsonRemoteConfig FromText(std::string_view text, std::string_view origin = "<text>");

  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  bool GetBool(std::string_view key, bool defaultValue) const override;

  bool loaded() const { return loaded_; }
  const std::string& origin() const { return origin_; }

 private:
  void Parse(std::string_view text);
  const nlohmann::json* Find(std::string_view key) const;
  void WrongType(std::string_view key, const nlohmann::json& value, std::string_view expected,
                 std::string_view fallback) const;

  nlohmann::json values_ = nlohmann::json::object();
  std::string origin_;
  bool loaded_ = false;
};

}  // namespace services
