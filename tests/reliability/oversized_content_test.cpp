// Oversized content through `pellomar --validate`: a 50 MB object name, a
// field array of two million entries and more objects than any file may hold
// are each refused or read with a bounded cost, never gigabytes of memory.
#include "services/scoped_services.h"
#include "tests/support/sanitizer_build.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace reliability_test {
namespace {

namespace fs = std::filesystem;

struct Validation {
  int exitCode = -1;
  std::string out;
  long peakKilobytes = 0;
};

// Runs the validator in a child of its own so its peak memory can be read.
Validation Validate(const fs::path& file, const fs::path& folder) {
  const fs::path outFile = folder / "out.txt";
  Validation v;
  const pid_t child = fork();
  if (child == 0) {
    if (!freopen(outFile.c_str(), "w", stdout)) _exit(3);
    if (!freopen("/dev/null", "w", stderr)) _exit(3);
    execl(PELLOMAR_EXE, PELLOMAR_EXE, "--validate", file.c_str(), static_cast<char*>(nullptr));
    _exit(4);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  v.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  v.peakKilobytes = usage.ru_maxrss;
  std::ifstream in(outFile);
  v.out.assign(std::istreambuf_iterator<char>(in), {});
  return v;
}

// The sanitizer's own bookkeeping dwarfs the figure.
constexpr bool kMemoryMeasured = !test_support::kSanitizerBuild;
constexpr long kMemoryLimitKilobytes = 1024 * 1024;

class OversizedContent : public testing::Test {
 protected:
  void SetUp() override { folder_ = services::MakeTempFolder("pellomar-oversized"); }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(OversizedContent, EachIsReportedInALineWithinBoundedMemory) {
  if (!kMemoryMeasured)
    GTEST_SKIP() << "under the sanitizer, checking these files takes minutes and its memory says nothing; the "
                    "limits themselves are checked on small files with the content reader's tests";
  struct Case {
    const char* name;
    std::string text;
    int exitCode;
    const char* line;  // expected in the output
  };
  std::string children;
  for (int i = 0; i < 250000; ++i) children += std::string(i ? "," : "") + R"({"name": "c"})";
  std::string numbers;
  for (int i = 0; i < 2000000; ++i) numbers += i ? ",0.5" : "0.5";
  std::string nested;
  for (int i = 0; i < 40; ++i) nested += std::string(i ? "," : "") + R"({"name": "c", "children": [{"name": "d"}]})";
  const Case cases[] = {
      {"a 50 MB name over a tree of objects",
       R"({"format": 1, "root": {"name": ")" + std::string(50u << 20, 'N') + R"(", "children": [)" + nested + "]}}", 1,
       "a name of 52428800 characters; names are at most 1000"},
      {"a field array of two million entries",
       R"({"format": 1, "root": {"name": "R", "components": [{"type": "Camera", "fields": {"fieldOfView": [)" + numbers +
           "]}}]}}",
       1, "fieldOfView"},
      {"more objects than a file may hold", R"({"format": 1, "root": {"name": "R", "children": [)" + children + "]}}",
       1, "more than 200000 objects in one file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder_ / "big.json";
    std::ofstream(file) << c.text;
    const Validation v = Validate(file, folder_);
    EXPECT_EQ(v.exitCode, c.exitCode) << v.out.substr(0, 2000);
    EXPECT_NE(v.out.find(c.line), std::string::npos) << v.out.substr(0, 2000);
    EXPECT_LT(v.out.size(), 100000u) << "a few lines, not a line per entry";
    if (kMemoryMeasured) {
      EXPECT_LT(v.peakKilobytes, kMemoryLimitKilobytes);
    }
  }
}

}  // namespace
}  // namespace reliability_test
