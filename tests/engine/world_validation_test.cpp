/*
 * Exercises the world's self-check from three sides: a hierarchy put through many changes must
 * report no problems, a system's own problems must appear both on request and when its world is
 * destroyed, and the list of live worlds must follow their creation and destruction.
 */
#include "engine/app/headless_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class Wanderer : public Behaviour {
  ENGINE_COMPONENT(Wanderer)
 public:
  // Neither routine ever finishes, so each is still waiting when its component or object is
  // changed or destroyed.
  Routine Wander() {
    for (;;) co_await NextFrame{};
  }
  Routine AfterSteps() {
    for (;;) co_await WaitFixedStep{};
  }
};

// A system whose own links can be told to read as broken.
class Ledger : public System {
 public:
  explicit Ledger(World&) {}
  void Validate(std::vector<std::string>& problems) const override {
    problems.insert(problems.end(), broken.begin(), broken.end());
  }
  std::vector<std::string> broken;
};

// The handler receives nothing but the problems, so the test passes its destination through this
// pointer, which must be set before a checked world is destroyed.
std::vector<std::string>* gReported = nullptr;
void Report(const std::vector<std::string>& problems) { *gReported = problems; }

}  // namespace

// The pass reads the world's links both ways; a world put through everything
// the engine does to hierarchies, components and routines stays sound.
TEST(WorldValidation, AWorldThroughEveryKindOfChangeStaysSound) {
  HeadlessDriver d;
  World& w = d.world();
  EXPECT_TRUE(w.Validate().empty());
  std::vector<GameObject*> made;
  for (int i = 0; i < 6; ++i) {
    // Builds a binary tree: o1 and o2 under o0, o3 and o4 under o1, o5 under o2.
    Transform* parent = i == 0 ? nullptr : &made[static_cast<size_t>(i - 1) / 2]->transform();
    made.push_back(w.CreateObject("o" + std::to_string(i), parent));
    auto* wanderer = made.back()->AddComponent<Wanderer>();
    wanderer->StartRoutine(wanderer->Wander());
    wanderer->StartRoutine(wanderer->AfterSteps());
  }
  d.StepFrames(3);
  EXPECT_TRUE(w.Validate().empty());

  made[4]->transform().SetParent(nullptr);
  made[5]->transform().SetParent(&made[4]->transform(), false);
  made[2]->transform().SetAsFirstSibling();
  made[1]->SetActive(false);  // stops the routines below it
  // This one stays pending until a frame ends, so the next check sees a half-finished removal
  // beside a completed one.
  w.Destroy(made[2]->GetComponent<Wanderer>());
  w.DestroyImmediate(made[3]->GetComponent<Wanderer>());
  EXPECT_TRUE(w.Validate().empty());
  d.StepFrames(2);
  EXPECT_TRUE(w.Validate().empty());

  made[1]->SetActive(true);
  w.Destroy(made[1]);
  w.DestroyImmediate(made[5]);
  d.Step();
  const std::vector<std::string> problems = w.Validate();
  // The message is evaluated only on failure, so front() is never called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(w.objectCount(), 3u);  // o0, o2, and o4, moved out before o1 went
}

TEST(WorldValidation, SystemsReportTheirOwnLinksAndADestroyedWorldIsChecked) {
  std::vector<std::string> reported;
  gReported = &reported;
  // The handler is shared by all worlds, so the previous one is kept and put back after the inner
  // scope has destroyed the driver's world.
  const World::ProblemHandler before = World::SetDestroyCheck(&Report);
  {
    HeadlessDriver d;
    Ledger& ledger = d.world().GetSystem<Ledger>();
    EXPECT_TRUE(d.world().Validate().empty());
    ledger.broken = {"a body without its object"};
    EXPECT_EQ(d.world().Validate(), ledger.broken);
  }
  World::SetDestroyCheck(before);
  gReported = nullptr;
  EXPECT_EQ(reported, (std::vector<std::string>{"a body without its object"}));
}

TEST(WorldValidation, LiveWorldsAreListedOldestFirstUntilDestroyed) {
  // Counts worlds that already exist, so the indices below hold whatever else is alive.
  const size_t already = World::Live().size();
  auto first = std::make_unique<World>();
  auto second = std::make_unique<World>();
  std::vector<World*> live = World::Live();
  ASSERT_EQ(live.size(), already + 2);
  EXPECT_EQ(live[already], first.get());
  EXPECT_EQ(live[already + 1], second.get());
  first.reset();
  live = World::Live();
  ASSERT_EQ(live.size(), already + 1);
  EXPECT_EQ(live.back(), second.get());
}
