/*
 * Turns a JSON settings file into lists of unit ids, one list per ad format. The loader reads the
 * whole file and hands its text to the parser, which collects problems as plain text; the loader
 * then logs them with the file's name. Each format is read on its own, so a bad list does not cost
 * the others theirs.
 */
#include "services/ad_units.h"

#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace services {

AdUnits AdUnits::ForTests() {
  return {{"00000000000000000000000000000b01"},
          {"00000000000000000000000000000a01"},
          {"00000000000000000000000000000c01"}};
}

namespace {
// Capitals fail as well as a wrong length, so an id containing "A" is reported.
bool IsUnitId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

AdUnits ParseAdUnits(std::string_view text, std::vector<std::string>& problems) {
  AdUnits units;
  // The false turns exceptions off: broken text comes back as a discarded value, tested next.
  nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) {
    problems.push_back("must be one JSON object of format: [unit ids]");
    return units;
  }
  auto read = [&](const char* format, std::vector<std::string>& out) {
    auto it = settings.find(format);
    if (it == settings.end()) {
      problems.push_back(fmt::format("no \"{}\" list", format));
      return;
    }
    if (!it->is_array()) {
      problems.push_back(fmt::format("\"{}\" should be a list of unit ids, found {}", format, it->type_name()));
      return;
    }
    for (const nlohmann::json& id : *it) {
      if (!id.is_string()) {
        problems.push_back(fmt::format("\"{}\" holds {}, not a unit id", format, id.dump()));
        // One entry that is not text drops the whole list, ids already read included: ["<id>", 5]
        // ends up empty.
        out.clear();
        return;
      }
      // Kept all the same: the advertising service is the judge of its ids.
      if (!IsUnitId(id.get<std::string>()))
        problems.push_back(fmt::format("\"{}\" holds \"{}\", not 32 lowercase hexadecimal digits", format,
                                       id.get<std::string>()));
      out.push_back(id.get<std::string>());
    }
  };
  read("banner", units.banner);
  read("interstitial", units.interstitial);
  read("rewarded", units.rewarded);
  return units;
}

AdUnits LoadAdUnits(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::Error("Ad unit settings '{}' could not be read; no ads will load", file.string());
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  // Problems do not stop the load; whatever could be read is still returned.
  std::vector<std::string> problems;
  AdUnits units = ParseAdUnits(text.str(), problems);
  for (const std::string& problem : problems) engine::log::Error("Ad unit settings '{}': {}", file.string(), problem);
  return units;
}

}  // namespace services
