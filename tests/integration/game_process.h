#pragma once
// Runs the real `pellomar` executable with arguments and collects what it
// printed and its exit code. Every run gets its own temporary folder for the
// save, the tuning file and pictures.
#include "services/scoped_services.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace integration_test {

struct GameRun {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines;  // stdout, line by line
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  std::string command = Quote(PELLOMAR_EXE);
  for (const std::string& a : args) command += " " + Quote(a);
  const std::filesystem::path errFile = folder / "stderr.txt";
  command += " 2>" + Quote(errFile.string());
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
