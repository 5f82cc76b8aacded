// Two hundred levels in a row: the game's memory, sampled as each level ends,
// stays flat once the first levels have warmed the caches. Levels come and go
// with their templates; nothing of a finished level may stay behind.
#include "services/scoped_services.h"
#include "tests/support/sanitizer_build.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace reliability_test {
namespace {

namespace fs = std::filesystem;

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(LongRun, MemoryStaysFlatOverTwoHundredLevels) {
  if (test_support::kSanitizerBuild)
    GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine, so resident memory says nothing here";
  const fs::path folder = services::MakeTempFolder("pellomar-long-run");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    if (!freopen("/dev/null", "w", stderr)) _exit(3);
    execl(PELLOMAR_EXE, PELLOMAR_EXE, "--headless", "--autoplay", "--levels", "200", "--seed", "2", "--save",
          (folder / "save.db").c_str(), static_cast<char*>(nullptr));
    _exit(4);
  }
  close(out[1]);
  FILE* lines = fdopen(out[0], "r");
  std::vector<long> samples;  // resident memory as each level ends
  char buffer[512];
  while (fgets(buffer, sizeof buffer, lines))
    if (std::string(buffer).rfind("level ", 0) == 0) samples.push_back(ResidentKilobytes(child));
  fclose(lines);
  int status = 0;
  waitpid(child, &status, 0);
  fs::remove_all(folder);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(samples.size(), 200u);
  // After the first 20 levels every kind of level, enemy and screen has been seen.
  long warm = 0, end = 0;
  for (size_t i = 20; i < 40; ++i) warm = std::max(warm, samples[i]);
  for (size_t i = 180; i < 200; ++i) end = std::max(end, samples[i]);
  EXPECT_LT(end, warm + 16 * 1024) << "grew from " << warm << " kB to " << end << " kB";
}

}  // namespace
}  // namespace reliability_test
