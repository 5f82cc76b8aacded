#pragma once
// Runs the real `pellomar` executable with arguments and collects what it
// printed and its exit code. Every run gets its own temporary folder for the
// save, the tuning file and pictures.
#include "services/scoped_services.h"
#include "tests/support/program_run.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace integration_test {

struct GameRun {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines;  // stdout, line by line
};

inline GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  const std::filesystem::path errFile = folder / "stderr.txt";
  test_support::ProgramRun ran =
      test_support::RunProgram(PELLOMAR_EXE, args, "2>" + test_support::ShellQuote(errFile.string()));
  GameRun run;
  run.exitCode = ran.exitCode;
  run.out = std::move(ran.out);
  std::ifstream e(errFile);
  std::stringstream es;
  es << e.rdbuf();
  run.err = es.str();
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

// One parsed "level ..." line.
struct LevelLine {
  int shown = 0;
  std::string where;  // "tutorial" or "zone 1"
  bool won = false;
  int coins = 0;
  double seconds = 0.0;
};

inline bool ParseLevelLine(const std::string& line, LevelLine* out) {
  static const std::regex pattern(R"(^level (\d+) (tutorial|zone \d+) (won|lost) coins (\d+) (\d+\.\d)s$)");
  std::smatch m;
  if (!std::regex_match(line, m, pattern)) return false;
  out->shown = std::stoi(m[1]);
  out->where = m[2];
  out->won = m[3] == "won";
  out->coins = std::stoi(m[4]);
  out->seconds = std::stod(m[5]);
  return true;
}

inline std::vector<LevelLine> LevelLines(const GameRun& run) {
  std::vector<LevelLine> out;
  for (const std::string& line : run.lines) {
    LevelLine l;
    if (ParseLevelLine(line, &l)) out.push_back(l);
  }
  return out;
}

}  // namespace integration_test
