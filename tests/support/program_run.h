#pragma once
// Runs one of the project's programs through the shell, with every argument
// quoted, and collects what it wrote to stdout and how it ended.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
  int exitCode = -1;  // -1 when it could not be started or did not exit
  std::string out;
};

// `s` as one shell word, whatever it holds.
inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// `redirect` is appended as it stands, e.g. "2>&1".
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& redirect = {}) {
  std::string command = ShellQuote(program);
  for (const std::string& a : args) command += " " + ShellQuote(a);
  if (!redirect.empty()) command += " " + redirect;
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace test_support
