/*
 * Holds tuning values from one JSON object and answers typed reads from it. The text is parsed
 * once, when the object is built, and the values are kept only if the whole text is a valid
 * object. Each getter then looks up its key, checks the type and range, and returns the caller's
 * default if either is wrong. A missing key gives the default silently, while an unusable value is
 * logged.
 */
#include "services/json_remote_config.h"

#include "engine/log/log.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace services {

JsonRemoteConfig::JsonRemoteConfig(const std::filesystem::path& file) : origin_(file.string()) {
  // An empty path is not an error, so nothing is logged and loaded_ stays false.
  if (file.empty()) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::Error("Tuning file '{}' could not be read; every tuned value keeps its default",
                       origin_);
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  Parse(text.str());
}

JsonRemoteConfig JsonRemoteConfig::FromText(std::string_view text, std::string_view origin) {
  JsonRemoteConfig config;
  // Set before parsing, because the error messages name the origin.
  config.origin_ = origin;
  config.Parse(text);
  return config;
}

void JsonRemoteConfig::Parse(std::string_view text) {
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number past a double's range
    // The exception text carries the line and column.
    engine::log::Error("Tuning file '{}' is not valid JSON ({}); every tuned value keeps its "
                       "default",
                       origin_, e.what());
    return;
  }
  if (!parsed.is_object()) {
    engine::log::Error("Tuning file '{}' must hold one JSON object of key: value, found {}; every "
                       "tuned value keeps its default",
                       origin_, parsed.type_name());
    return;
  }
  // Reached only with a valid object; on the earlier returns values_ stays an empty object, so
  // lookups still work.
  values_ = std::move(parsed);
  loaded_ = true;
}

// The pointer refers into values_, so it is good only while values_ is unchanged.
const nlohmann::json* JsonRemoteConfig::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

// Only logs; the getter returns the default itself. Nothing remembers earlier warnings, so each
// read of a bad value logs again.
void JsonRemoteConfig::WrongType(std::string_view key, const nlohmann::json& value,
                                 std::string_view expected, std::string_view fallback) const {
  engine::log::Warn("Tuning '{}' in '{}' should be {} but is {}; using the default {}", key,
                    origin_, expected, value.dump(), fallback);
}

int32_t JsonRemoteConfig::GetInt(std::string_view key, int32_t defaultValue) const {
  const nlohmann::json* v = Find(key);
  if (v == nullptr) return defaultValue;
  // Goes by how the number is written: 2 is an integer, 2.0 is not and gives the default.
  if (v->is_number_integer()) {
    // Numbers past the int64 range are pinned to it so the range check refuses them.
    int64_t wide = v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(INT64_MAX)
                       ? std::numeric_limits<int64_t>::max()
                       : v->get<int64_t>();
    // Checked before narrowing: 3000000000 fits in 64 bits but not in 32, so it is refused rather
    // than wrapped.
    if (wide >= std::numeric_limits<int32_t>::min() && wide <= std::numeric_limits<int32_t>::max()) {
      std::pair<int32_t, int32_t> limit;
      if (WithinLimits(key, static_cast<int32_t>(wide), limit)) return static_cast<int32_t>(wide);
      WrongType(key, *v, fmt::format("an integer from {} to {}", limit.first, limit.second), std::to_string(defaultValue));
      return defaultValue;
    }
  }
  WrongType(key, *v, "a 32-bit integer", std::to_string(defaultValue));
  return defaultValue;
}

float JsonRemoteConfig::GetFloat(std::string_view key, float defaultValue) const {
  const nlohmann::json* v = Find(key);
  if (v == nullptr) return defaultValue;
  // Integers are accepted too, so 3 reads as 3.0.
  if (v->is_number()) {
    double d = v->get<double>();
    // 1e39 is a finite double but beyond a float's range, so it gives the default.
    if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
      return static_cast<float>(d);
  }
  WrongType(key, *v, "a number", fmt::format("{}", defaultValue));
  return defaultValue;
}

bool JsonRemoteConfig::GetBool(std::string_view key, bool defaultValue) const {
  const nlohmann::json* v = Find(key);
  if (v == nullptr) return defaultValue;
  // No conversion: 0, 1 and "true" in quotes all give the default.
  if (v->is_boolean()) return v->get<bool>();
  WrongType(key, *v, "true or false", defaultValue ? "true" : "false");
  return defaultValue;
}

}  // namespace services
