// A run killed (SIGKILL) at random instants: the save is always a sound
// database, and it holds exactly a state the unbroken run passed through, a
// level count with the coin total that went with it, at least as far as the
// last level printed as won. Nothing of a level's end is lost or paid twice.
#include "services/scoped_services.h"
#include "services/sqlite_store.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/save_integrity.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace reliability_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kSeed = "2";  // a pilot that spends no coins in the shop between levels
constexpr const char* kLevels = "3";
// The sanitizer build looks for memory faults; the release build makes the twenty.
constexpr int kTrials = test_support::kSanitizerBuild ? 5 : 20;

// What a level's end changes: the counters, the coins, the keys, the gift box and the skins.
using Progress = std::map<std::string, int>;
constexpr const char* kProgressKeys[] = {"TutorialLevelSave", "LevelSave", "CoinSave", "KeyAmount",
                                         "NextUnlockAmount", "NextUnlock", "WeaponUnlocks1", "WeaponUnlocks2",
                                         "WeaponUnlocks3", "WeaponUnlocks4", "WeaponUnlocks5"};

std::string Describe(const Progress& p) {
  std::string text;
  for (const auto& [key, value] : p) text += key + "=" + std::to_string(value) + " ";
  return text;
}

// Starts the headless run; after `killAfter` it is killed, or it runs to its end when that is zero.
std::vector<std::string> RunGame(const fs::path& save, std::chrono::milliseconds killAfter, bool* killed,
                                 const char* levels = kLevels) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    if (!freopen("/dev/null", "w", stderr)) _exit(3);
    execl(PELLOMAR_EXE, PELLOMAR_EXE, "--headless", "--autoplay", "--levels", levels, "--seed", kSeed, "--save",
          save.c_str(), static_cast<char*>(nullptr));
    _exit(4);
  }
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string text;
  const auto deadline = Clock::now() + killAfter;
  *killed = false;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (killAfter.count() > 0 && left <= 0) {
      kill(child, SIGKILL);
      *killed = true;
      break;
    }
    poll(&p, 1, killAfter.count() > 0 ? static_cast<int>(left) : 1000);
    char buffer[512];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n == 0) break;  // the run ended
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // What was printed before the kill was written before it.
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("level ", 0) == 0) lines.push_back(line);
  return lines;
}

using test_support::IntegrityCheck;

Progress Saved(const fs::path& save) {
  services::SqliteStore store(save);
  Progress p;
  for (const char* key : kProgressKeys) p[key] = store.GetInt(key).value_or(0);
  return p;
}

TEST(KilledRun, TheSaveAlwaysHoldsAStateOfTheUnbrokenRun) {
  const fs::path folder = services::MakeTempFolder("pellomar-killed");
  // The unbroken run: the states its save passes through, level by level (a
  // run of the same seed stopped after k levels holds the k-th).
  bool killed = false;
  std::vector<Progress> states{Saved(folder / "none.db")};
  auto wholeTime = std::chrono::milliseconds(0);
  for (const char* levels : {"1", "2", kLevels}) {
    const auto started = Clock::now();
    const fs::path save = folder / (std::string("after") + levels + ".db");
    const std::vector<std::string> lines = RunGame(save, std::chrono::milliseconds(0), &killed, levels);
    wholeTime = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    ASSERT_EQ(lines.size(), static_cast<size_t>(std::stoi(levels)));
    ASSERT_NE(lines.back().find(" won "), std::string::npos) << lines.back() << ": the reference run wins every level";
    states.push_back(Saved(save));
  }
  std::mt19937 draw(20261224);
  for (int trial = 0; trial < kTrials; ++trial) {
    const fs::path save = folder / ("killed" + std::to_string(trial) + ".db");
    const auto at = std::chrono::milliseconds(
        std::uniform_int_distribution<long>(30, std::max<long>(60, wholeTime.count()))(draw));
    const std::vector<std::string> printed = RunGame(save, at, &killed);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", killed after " + std::to_string(at.count()) + " ms, " +
                 std::to_string(printed.size()) + " levels printed");
    if (!fs::exists(save)) continue;  // killed before the store was opened: nothing to lose
    EXPECT_EQ(IntegrityCheck(save), "ok");
    const Progress saved = Saved(save);
    const auto it = std::find(states.begin(), states.end(), saved);
    ASSERT_NE(it, states.end()) << "a state the unbroken run never had: " << Describe(saved);
    EXPECT_GE(it - states.begin(), static_cast<long>(printed.size())) << "a level printed as won was lost";
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace reliability_test
