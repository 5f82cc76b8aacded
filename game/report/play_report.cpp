#include "game/report/play_report.h"

#include "game/report/play_counter.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

namespace game {

std::string FormatPlayReport(const std::vector<LevelResult>& levels) {
  nlohmann::ordered_json report;
  report["levels"] = nlohmann::ordered_json::array();
  for (const LevelResult& r : levels) {
    nlohmann::ordered_json level;
    level["number"] = r.shownNumber;
    level["tutorial"] = r.tutorial;
    level["zone"] = r.tutorial ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.zone);
    level["result"] = r.won ? "won" : "lost";
    level["seconds"] = r.seconds;
    level["coins"] = r.coins;
    report["levels"].push_back(std::move(level));
  }
  report["counts"] = nlohmann::ordered_json::object();
  constexpr std::string_view kTenths = "Tenths";
  for (const auto& [name, count] : PlayCounter::Snapshot()) {
    report["counts"][name] = count;
    // Tenths are shown in whole units too, under the name without the ending.
    if (name.size() > kTenths.size() && name.compare(name.size() - kTenths.size(), kTenths.size(), kTenths) == 0)
      report["counts"][name.substr(0, name.size() - kTenths.size())] = static_cast<double>(count) / 10.0;
  }
  return report.dump(2) + "\n";
}

bool WritePlayReport(const std::string& path, const std::vector<LevelResult>& levels, std::string* error) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (file) file << FormatPlayReport(levels);
    file.close();
    if (!file) {
      if (error) *error = "cannot write " + temporary + ": " + std::strerror(errno);
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot move the report to " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace game
