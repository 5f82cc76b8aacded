/*
 * Tests routines, the coroutines that a behaviour starts and the world's scheduler resumes. A
 * routine runs at once up to its first wait, and later driver steps resume it when that wait is
 * over. The tests cover frame, game-time and real-time waits, nesting, and the ways a routine can
 * end: by finishing, by being stopped, or with its component or object, even when its own body
 * causes that. The last test also watches the memory of freed components for late writes.
 */
#include "engine/app/headless_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

class Runner : public Behaviour {
  ENGINE_COMPONENT(Runner)
 public:
  std::vector<std::string> log;
  int steps = 0;

  // Never waits, yet co_return still makes it a coroutine, so it goes through StartRoutine like
  // the others.
  Routine Immediate() {
    log.push_back("ran");
    co_return;
  }
  // Frames(2) logs frame0 inside StartRoutine, frame1 on the first step and done on the second.
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("frame" + std::to_string(i));
      co_await NextFrame{};
    }
    log.push_back("done");
  }
  Routine GameWait(float s) {
    co_await WaitSeconds{s};
    log.push_back("game");
  }
  Routine RealWait(float s) {
    co_await WaitRealSeconds{s};
    log.push_back("real");
  }
  Routine Child() {
    log.push_back("child-start");
    co_await NextFrame{};
    log.push_back("child-end");
  }
  Routine Parent() {
    log.push_back("parent-start");
    co_await Child();
    log.push_back("parent-end");
  }
  Routine Forever() {
    for (;;) {
      ++steps;
      co_await NextFrame{};
    }
  }
};

// d must stay declared before r, because members initialise in declaration order and r is created
// from d's world.
struct Fixture {
  HeadlessDriver d;
  Runner* r = d.world().CreateObject("runner")->AddComponent<Runner>();
};

}  // namespace

TEST(Routines, FirstStepRunsAtOnceAndNeverWaitingLeavesNoHandle) {
  Fixture f;
  RoutineHandle h = f.r->StartRoutine(f.r->Immediate());
  EXPECT_EQ(f.r->log, std::vector<std::string>{"ran"});
  // The routine already finished inside StartRoutine, so its handle reads false.
  EXPECT_FALSE(h);

  RoutineHandle g = f.r->StartRoutine(f.r->Frames(2));
  EXPECT_TRUE(g);
  EXPECT_EQ(f.r->log.back(), "frame0");
  f.d.Step();
  EXPECT_EQ(f.r->log.back(), "frame1");
  f.d.Step();
  EXPECT_EQ(f.r->log.back(), "done");
  EXPECT_FALSE(f.r->IsRunning(g));
}

TEST(Routines, GameTimeWaitsFollowTheScaleAndRealTimeWaitsDoNot) {
  struct Case {
    float scale;
    float seconds;
    int framesUntilGame;  // 0.1 s frames; -1: never within the test
  } cases[] = {{1.0f, 0.5f, 5}, {0.2f, 0.5f, 25}, {0.0f, 0.5f, -1}};
  for (const auto& c : cases) {
    Fixture f;
    f.d.time().SetTimeScale(c.scale);
    f.r->StartRoutine(f.r->GameWait(c.seconds));
    f.r->StartRoutine(f.r->RealWait(c.seconds));
    int gameAt = -1, realAt = -1;
    for (int frame = 1; frame <= 40; ++frame) {
      f.d.Step(0.1f);
      for (const auto& e : f.r->log) {
        // The log is never cleared, so an entry is found again on later frames; the test for a
        // negative value keeps the first frame.
        if (e == "game" && gameAt < 0) gameAt = frame;
        if (e == "real" && realAt < 0) realAt = frame;
      }
    }
    EXPECT_EQ(realAt, 5) << "scale " << c.scale;
    EXPECT_EQ(gameAt, c.framesUntilGame) << "scale " << c.scale;
  }
}

TEST(Routines, APauseHoldsTheScaleAtZeroAndRealTimeWaitsWithIt) {
  Fixture f;
  f.d.time().SetTimeScale(0.5f);
  f.r->StartRoutine(f.r->GameWait(0.25f));
  f.r->StartRoutine(f.r->RealWait(0.25f));
  f.d.Step(0.1f);
  f.d.time().SetPaused(true);
  EXPECT_EQ(f.d.time().timeScale(), 0.0f);
  f.d.time().SetTimeScale(0.8f);  // the slow motion ending while the menu shows
  EXPECT_EQ(f.d.time().timeScale(), 0.0f) << "held while paused";
  f.d.StepFrames(30, 0.1f);
  EXPECT_TRUE(f.r->log.empty()) << "neither wait ran out during three paused seconds";
  f.d.time().SetPaused(false);
  EXPECT_EQ(f.d.time().timeScale(), 0.8f) << "the scale set meanwhile applies on resume";
  // At scale 0.8 these two frames add 0.16 game seconds to the earlier 0.05, and 0.21 is still
  // short of 0.25. Real time reaches 0.3 and is over the limit.
  f.d.StepFrames(2, 0.1f);
  EXPECT_EQ(f.r->log, std::vector<std::string>{"real"}) << "0.1 s before the pause and 0.2 s after";
  f.d.Step(0.1f);
  EXPECT_EQ(f.r->log.back(), "game") << "0.05 game seconds before, 0.24 after";
}

TEST(Routines, StoppingOneOrAllEndsThemForGood) {
  Fixture f;
  RoutineHandle a = f.r->StartRoutine(f.r->Forever());
  f.d.StepFrames(3);
  // One step inside StartRoutine plus one for each of the three frames.
  EXPECT_EQ(f.r->steps, 4);
  f.r->StopRoutine(a);
  EXPECT_FALSE(a);
  f.d.StepFrames(3);
  EXPECT_EQ(f.r->steps, 4);

  f.r->StartRoutine(f.r->Forever());
  f.r->StartRoutine(f.r->Forever());
  f.r->StopAllRoutines();
  f.d.StepFrames(2);
  EXPECT_EQ(f.r->steps, 6);  // each ran its first step only
  EXPECT_EQ(f.d.world().routines().Count(), 0u);
}

TEST(Routines, OwnerDestructionAndDeactivationEndThem) {
  Fixture f;
  f.r->StartRoutine(f.r->Forever());
  f.r->gameObject().SetActive(false);
  f.d.StepFrames(2);
  // Only the step made inside StartRoutine counts; deactivation ended the routine before a frame
  // could resume it.
  EXPECT_EQ(f.r->steps, 1);
  EXPECT_FALSE(f.r->StartRoutine(f.r->Forever()));  // an inactive object starts none

  f.r->gameObject().SetActive(true);
  f.r->StartRoutine(f.r->Forever());
  f.d.world().Destroy(&f.r->gameObject());
  // r may point to a destroyed component from here on, so only the driver is used.
  f.d.StepFrames(3);
  EXPECT_EQ(f.d.world().routines().Count(), 0u);
}

TEST(Routines, AwaitingAnotherRoutineRunsItInline) {
  Fixture f;
  f.r->StartRoutine(f.r->Parent());
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"parent-start", "child-start"}));
  f.d.Step();
  // The child's end resumes the parent within the same step, with no extra frame between them.
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST(Routines, StoppingAParentInsideAChildEndsBoth) {
  Fixture f;
  RoutineHandle h = f.r->StartRoutine(f.r->Parent());
  // The handle belongs to the parent, but the chain is suspended in the child's wait; stopping it
  // must end the child too, so child-end never appears.
  f.r->StopRoutine(h);
  f.d.StepFrames(2);
  EXPECT_EQ(f.r->log, (std::vector<std::string>{"parent-start", "child-start"}));
}

TEST(Routines, ARoutineCanStopItself) {
  struct SelfStopper : Behaviour {
    ENGINE_COMPONENT(SelfStopper)
   public:
    int after = 0;
    Routine Run() {
      co_await NextFrame{};
      // Stopping does not cut the running body short: it carries on to the next co_await, suspends
      // there and is not resumed, so after stays 0.
      StopAllRoutines();
      co_await NextFrame{};
      ++after;
    }
  };
  HeadlessDriver d;
  auto* s = d.world().CreateObject("s")->AddComponent<SelfStopper>();
  s->StartRoutine(s->Run());
  d.StepFrames(4);
  EXPECT_EQ(s->after, 0);
  EXPECT_EQ(d.world().routines().Count(), 0u);
}

TEST(Routines, AWaitUntilConditionMayStopItsOwnRoutine) {
  struct Waiter : Behaviour {
    ENGINE_COMPONENT(Waiter)
   public:
    int checks = 0;
    int after = 0;
    Routine Run() {
      co_await WaitUntil{[this] {
        // The second check stops the routine and returns true in the same call, so the scheduler
        // must notice the stop before acting on the result. A count of exactly 2 also shows that
        // the condition is not polled again.
        if (++checks == 2) StopAllRoutines();
        return checks >= 2;  // true too: a stopped routine must not resume
      }};
      ++after;
    }
  };
  HeadlessDriver d;
  auto* w = d.world().CreateObject("w")->AddComponent<Waiter>();
  w->StartRoutine(w->Run());
  d.StepFrames(4);
  EXPECT_EQ(w->checks, 2);
  EXPECT_EQ(w->after, 0);
  EXPECT_EQ(d.world().routines().Count(), 0u);
}

namespace {

// Keeps the memory of every freed instance, with a copy of its bytes as they
// were when it was freed, so a test can tell whether anything wrote to a
// component after it was gone (whatever the build, sanitizer or not).
class Graveyard {
 public:
  static void* Allocate(size_t size) { return ::operator new(size); }
  // Called from operator delete, after the destructors have run, so what they wrote is already in
  // the copy. The block is kept instead of freed, which stops the allocator from reusing it and
  // changing its bytes.
  static void Bury(void* p, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    graves().push_back({p, std::vector<unsigned char>(bytes, bytes + size)});
  }
  // Compares whole blocks, padding included. A late write that stores the same bytes again goes
  // unnoticed.
  static bool Untouched() {
    for (const Grave& g : graves())
      if (std::memcmp(g.memory, g.bytes.data(), g.bytes.size()) != 0) return false;
    return true;
  }
  static size_t Count() { return graves().size(); }
  // Really frees the blocks, so call it only once nothing can still write to them.
  static void Clear() {
    for (const Grave& g : graves()) ::operator delete(g.memory);
    graves().clear();
  }

 private:
  struct Grave {
    void* memory;
    std::vector<unsigned char> bytes;
  };
  static std::vector<Grave>& graves() {
    static std::vector<Grave> list;
    return list;
  }
};

// A routine that destroys its own component, or its object, at once.
class SelfDestroyer : public Behaviour {
  ENGINE_COMPONENT(SelfDestroyer)
 public:
  // This pair sends only SelfDestroyer's memory through the Graveyard; other components keep the
  // normal allocator.
  static void* operator new(size_t size) { return Graveyard::Allocate(size); }
  static void operator delete(void* p, size_t size) { Graveyard::Bury(p, size); }

  enum class Takes { Itself, OwnObject };
  enum class Then { Returns, Waits };
  Takes takes = Takes::Itself;
  Then then = Then::Returns;
  bool firstWaits = true;
  // Points at a counter outside the component, so the routine can still count after the component
  // is gone.
  int* after = nullptr;

  Routine Run() {
    if (firstWaits) co_await NextFrame{};
    int* counter = after;  // nothing of this component is read once it is gone
    // Copied while the component is alive, because the test on it comes after the destruction.
    const Then next = then;
    if (takes == Takes::Itself)
      world().DestroyImmediate(this);
    else
      world().DestroyImmediate(&gameObject());
    if (next == Then::Waits) co_await NextFrame{};
    ++*counter;  // a stopped routine never resumes, so this runs only when it returns at once
  }
};

}  // namespace

TEST(Routines, ARoutineMayDestroyItsOwnComponentAtOnce) {
  using Takes = SelfDestroyer::Takes;
  using Then = SelfDestroyer::Then;
  struct Case {
    const char* name;
    Takes takes;
    Then then;
    bool firstWaits;  // else it destroys in its first step, inside StartRoutine
  };
  for (const Case& c : {Case{"itself, then returns", Takes::Itself, Then::Returns, true},
                        Case{"itself, then waits", Takes::Itself, Then::Waits, true},
                        Case{"its object, then returns", Takes::OwnObject, Then::Returns, true},
                        Case{"its object, then waits", Takes::OwnObject, Then::Waits, true},
                        Case{"itself in its first step", Takes::Itself, Then::Waits, false},
                        Case{"its object in its first step", Takes::OwnObject, Then::Returns, false}}) {
    SCOPED_TRACE(c.name);
    // Declared outside the inner block so that it outlives the driver and can be read after
    // teardown.
    int after = 0;
    {
      HeadlessDriver d;
      GameObject* go = d.world().CreateObject("go");
      auto* s = go->AddComponent<SelfDestroyer>();
      s->takes = c.takes;
      s->then = c.then;
      s->firstWaits = c.firstWaits;
      s->after = &after;
      // In the last two cases s is already freed when this returns, so nothing below may use it.
      s->StartRoutine(s->Run());
      d.StepFrames(3);
      // One burial means the component was deleted exactly once and not left for the world's
      // teardown.
      EXPECT_EQ(Graveyard::Count(), 1u);
      EXPECT_TRUE(Graveyard::Untouched()) << "the scheduler wrote to the freed component";
      EXPECT_EQ(d.world().routines().Count(), 0u);
      // Destroying only the component leaves its object in the world.
      EXPECT_EQ(d.world().objectCount(), c.takes == Takes::OwnObject ? 0u : 1u);
    }
    EXPECT_EQ(after, c.then == Then::Returns ? 1 : 0);
    // The driver is gone by now, so no scheduler can touch the blocks; emptying the list lets the
    // next case count from zero.
    Graveyard::Clear();
  }
}
