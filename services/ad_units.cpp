#include "services/ad_units.h"

#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace services {

AdUnits AdUnits::ForTests() {
  return {{"00000000000000000000000000000b01"},
          {"00000000000000000000000000000a01"},
          {"00000000000000000000000000000c01"}};
}

AdUnits LoadAdUnits(const std::filesystem::path& file) {
  AdUnits units;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::Error("Ad unit settings '{}' could not be read; no ads will load", file.string());
    return units;
  }
  nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) {
    engine::log::Error("Ad unit settings '{}' must be one JSON object of format: [unit ids]; no "
                       "ads will load",
                       file.string());
    return units;
  }
  auto read = [&](const char* format, std::vector<std::string>& out) {
    auto it = settings.find(format);
    if (it == settings.end()) {
      engine::log::Error("Ad unit settings '{}': no \"{}\" list", file.string(), format);
      return;
    }
    if (!it->is_array()) {
      engine::log::Error("Ad unit settings '{}': \"{}\" should be a list of unit ids, found {}",
                         file.string(), format, it->type_name());
      return;
    }
    for (const nlohmann::json& id : *it) {
      if (!id.is_string()) {
        engine::log::Error("Ad unit settings '{}': \"{}\" holds {}, not a unit id", file.string(),
                           format, id.dump());
        out.clear();
        return;
      }
      out.push_back(id.get<std::string>());
    }
  };
  read("banner", units.banner);
  read("interstitial", units.interstitial);
  read("rewarded", units.rewarded);
  return units;
}

}  // namespace services
