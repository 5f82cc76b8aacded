// Linked into every test program: each world is checked by the validation pass
// when it is destroyed, and any world still alive is checked at the end of each
// test, so a scenario that leaves broken links fails with the problem lines.
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Joined(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& p : problems) out += "\n  " + p;
  return out;
}

void FailRunningTest(const std::vector<std::string>& problems) {
  ADD_FAILURE() << "a world was destroyed with broken links:" << Joined(problems);
}

class WorldValidationListener : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    for (engine::World* world : engine::World::Live())
      if (const std::vector<std::string> problems = world->Validate(); !problems.empty())
        ADD_FAILURE() << "a live world has broken links at the end of the test:" << Joined(problems);
  }
};

const bool kInstalled = [] {
  engine::World::SetDestroyCheck(&FailRunningTest);
  // Appended last, so it is told of a test's end first: its failures show before the verdict.
  testing::UnitTest::GetInstance()->listeners().Append(new WorldValidationListener);
  return true;
}();

}  // namespace
