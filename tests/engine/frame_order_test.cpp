/*
 * Checks the order in which one headless frame calls systems, behaviour callbacks and waiting
 * routines. FakePhysics and Recorder each append a word to one shared journal when they are called
 * or resumed, and the tests compare that journal with the expected sequence. A test points
 * gJournal at its own vector before the driver steps, runs a first step to get start-up out of the
 * way, then clears the journal and steps again.
 */
#include "engine/app/headless_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The callbacks push through this without a null check, so it must be set before a frame runs with
// these classes in the world.
std::vector<std::string>* gJournal = nullptr;

class FakePhysics : public System {
 public:
  explicit FakePhysics(World&) {}
  void BeginFrame() override { gJournal->push_back("begin"); }
  void FixedStep(float) override { gJournal->push_back("physics"); }
  void Animate(float) override { gJournal->push_back("animate"); }
  void Render() override { gJournal->push_back("render"); }
};

class Recorder : public Behaviour {
  ENGINE_COMPONENT(Recorder)
 public:
  void FixedUpdate() override { gJournal->push_back("FixedUpdate"); }
  void Update() override { gJournal->push_back("Update"); }
  void LateUpdate() override { gJournal->push_back("LateUpdate"); }
  Routine AfterStep() {
    for (;;) {
      co_await WaitFixedStep{};
      gJournal->push_back("after-step");
    }
  }
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame{};
      gJournal->push_back("next-frame");
    }
  }
  Routine EndOfFrame() {
    for (;;) {
      co_await WaitEndOfFrame{};
      gJournal->push_back("end-of-frame");
    }
  }
};

}  // namespace

TEST(FrameOrder, OneFrameRunsItsPhasesInOrder) {
  std::vector<std::string> journal;
  gJournal = &journal;
  HeadlessDriver d;
  d.world().GetSystem<FakePhysics>();
  auto* r = d.world().CreateObject("r")->AddComponent<Recorder>();
  r->StartRoutine(r->AfterStep());
  r->StartRoutine(r->EveryFrame());
  r->StartRoutine(r->EndOfFrame());
  d.time().SetFixedDeltaTime(0.02f);
  // Uses up exactly one 0.02 s fixed step, so no time carries over and the 0.04 s frame below
  // holds exactly two.
  d.Step(0.02f);
  journal.clear();
  d.Step(0.04f);  // two fixed steps
  const std::vector<std::string> expected = {
      "begin",
      "FixedUpdate", "physics", "after-step", "FixedUpdate", "physics", "after-step",
      "Update",      "next-frame", "animate", "LateUpdate", "render",  "end-of-frame"};
  EXPECT_EQ(journal, expected);
  gJournal = nullptr;
}

TEST(FrameOrder, AStepWaitStartedInAFrameResumesBeforeTheNextFramesUpdate) {
  std::vector<std::string> journal;
  gJournal = &journal;
  HeadlessDriver d;
  d.world().GetSystem<FakePhysics>();
  auto* r = d.world().CreateObject("r")->AddComponent<Recorder>();
  d.Step(0.02f);
  journal.clear();
  r->StartRoutine(r->AfterStep());
  d.Step(0.02f);
  // Stops the test here if entries are missing, since the lines below index up to 4.
  ASSERT_GE(journal.size(), 5u);
  EXPECT_EQ(journal[0], "begin");
  EXPECT_EQ(journal[1], "FixedUpdate");
  EXPECT_EQ(journal[2], "physics");
  EXPECT_EQ(journal[3], "after-step");
  EXPECT_EQ(journal[4], "Update");
  gJournal = nullptr;
}
