#include "game/report/play_report.h"

#include "game/report/play_counter.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

namespace game {

namespace {

// Per zone, in zone order: levels played (a retry counts again), won, the
// runner's falls, and the first tries (a level's first result in the run)
// with how many of them were won. A fall ends the run it happened in (a revive
// starts the run afresh), so a first try is won only when the level is won
// without a fall; the wins of first tries that took revives are given beside.
nlohmann::ordered_json FormatZoneSummary(const std::vector<LevelResult>& levels) {
  struct Tally {
    int played = 0, won = 0, falls = 0, firstTries = 0, firstTriesWon = 0, firstTriesWonWithRevives = 0;
  };
  std::map<int, Tally> zones;
  std::set<int> tried;
  for (const LevelResult& r : levels) {
    if (r.tutorial || !r.otherLevel.empty()) continue;
    Tally& t = zones[r.zone];
    t.played += 1;
    t.won += r.won ? 1 : 0;
    t.falls += r.falls;
    if (!tried.insert(r.shownNumber).second) continue;
    t.firstTries += 1;
    t.firstTriesWon += r.won && r.falls == 0 ? 1 : 0;
    t.firstTriesWonWithRevives += r.won ? 1 : 0;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& [zone, t] : zones) {
    nlohmann::ordered_json z;
    z["zone"] = zone;
    z["played"] = t.played;
    z["won"] = t.won;
    z["firstTries"] = t.firstTries;
    z["falls"] = t.falls;
    z["firstTriesWon"] = t.firstTriesWon;
    z["firstTriesWonWithRevives"] = t.firstTriesWonWithRevives;
    out.push_back(std::move(z));
  }
  return out;
}

}  // namespace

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
    level["falls"] = r.falls;
    report["levels"].push_back(std::move(level));
  }
  report["zones"] = FormatZoneSummary(levels);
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
