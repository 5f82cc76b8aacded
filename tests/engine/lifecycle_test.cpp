#include "engine/app/headless_driver.h"
#include "probe.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;
using test::Count;
using test::Journal;
using test::Probe;

namespace {
Probe* AddProbe(GameObject* go, Journal& j, const std::string& label) {
  auto* p = go->AddComponent<Probe>();
  p->journal = &j;
  p->label = label;
  return p;
}
}  // namespace

TEST(Lifecycle, AddingToAnActiveObjectWakesAndEnablesAtOnce) {
  Journal j;  // outlives the world, whose teardown still reports
  HeadlessDriver d;
  GameObject* go = d.world().CreateObject("a");
  // The journal is set after AddComponent returns, so give it first through a construction.
  {
    World::Construction build(d.world());
    AddProbe(go, j, "a");
    EXPECT_TRUE(j.empty());  // nothing runs while building
  }
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable"}));
  d.Step(0.02f);
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, FieldsSetDuringConstructionAreSeenInAwake) {
  Journal j;  // outlives the world, whose teardown still reports
  HeadlessDriver d;
  Probe* p = nullptr;
  {
    World::Construction build(d.world());
    p = AddProbe(d.world().CreateObject("a"), j, "a");
    p->fieldSetBeforeAwake = 7;
  }
  EXPECT_EQ(p->seenInAwake, 7);
}

TEST(Lifecycle, InactiveObjectWakesWhenFirstActivated) {
  Journal j;  // outlives the world, whose teardown still reports
  HeadlessDriver d;
  GameObject* parent = d.world().CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = d.world().CreateObject("child", &parent->transform());
  {
    World::Construction build(d.world());
    AddProbe(child, j, "c");
  }
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  d.Step();
  EXPECT_TRUE(j.empty());  // no callbacks of any kind while inactive

  parent->SetActive(true);
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(Count(j, "c.Awake"), 1);
  EXPECT_EQ(Count(j, "c.OnEnable"), 2);
  EXPECT_EQ(Count(j, "c.OnDisable"), 1);
}

TEST(Lifecycle, DisabledBehaviourGetsNoFrameOrStepCallbacks) {
  Journal j;  // outlives the world, whose teardown still reports
  HeadlessDriver d;
  Probe* p;
  {
    World::Construction build(d.world());
    p = AddProbe(d.world().CreateObject("a"), j, "a");
    p->SetEnabled(false);
  }
  EXPECT_EQ(j, (Journal{"a.Awake"}));  // awake even when disabled, as long as the object is active
  d.StepFrames(3, 0.02f);
  EXPECT_EQ(j, (Journal{"a.Awake"}));

  p->SetEnabled(true);
  d.Step(0.02f);
  EXPECT_EQ(Count(j, "a.Start"), 1);
  EXPECT_EQ(Count(j, "a.Update"), 1);
  p->SetEnabled(false);
  d.Step(0.02f);
  EXPECT_EQ(Count(j, "a.Update"), 1);
  EXPECT_EQ(Count(j, "a.OnDisable"), 1);
}

TEST(Lifecycle, StartRunsOnceBeforeTheFirstCallbackOfEveryBehaviour) {
  Journal j;  // outlives the world, whose teardown still reports
  HeadlessDriver d;
  {
    World::Construction build(d.world());
    AddProbe(d.world().CreateObject("a"), j, "a");
    AddProbe(d.world().CreateObject("b"), j, "b");
  }
  d.Step(0.02f);
  // Every Start comes before any per-step callback.
  const auto firstFixed = std::find(j.begin(), j.end(), "a.FixedUpdate");
  EXPECT_LT(std::find(j.begin(), j.end(), "a.Start"), firstFixed);
  EXPECT_LT(std::find(j.begin(), j.end(), "b.Start"), firstFixed);
  d.StepFrames(5, 0.02f);
  EXPECT_EQ(Count(j, "a.Start"), 1);
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
  Journal j;  // outlives the world, whose teardown still reports
  HeadlessDriver d;
  {
    World::Construction build(d.world());
    AddProbe(d.world().CreateObject("a"), j, "a");
  }
  d.time().SetFixedDeltaTime(0.02f);
  d.StepFrames(10, 0.01f);  // 0.1 s: 5 steps
  EXPECT_EQ(Count(j, "a.FixedUpdate"), 5);
  EXPECT_EQ(Count(j, "a.Update"), 10);

  d.time().SetTimeScale(0.0f);
  d.StepFrames(10, 0.01f);
  EXPECT_EQ(Count(j, "a.FixedUpdate"), 5);  // frozen time runs no steps
  EXPECT_EQ(Count(j, "a.Update"), 20);

  d.time().SetTimeScale(0.5f);
  d.time().SetFixedDeltaTime(0.01f);  // the slow-motion pattern: the step shrinks with the scale
  d.StepFrames(10, 0.02f);
  EXPECT_EQ(Count(j, "a.FixedUpdate"), 15);
}

TEST(Lifecycle, DeltaTimeReadsAsTheFixedStepInsideSteps) {
  struct Reader : Behaviour {
    ENGINE_COMPONENT(Reader)
   public:
    float inStep = -1, inFrame = -1;
    void FixedUpdate() override { inStep = time().deltaTime(); }
    void Update() override { inFrame = time().deltaTime(); }
  };
  HeadlessDriver d;
  auto* r = d.world().CreateObject("r")->AddComponent<Reader>();
  d.time().SetFixedDeltaTime(0.02f);
  d.Step(0.05f);
  EXPECT_FLOAT_EQ(r->inStep, 0.02f);
  EXPECT_FLOAT_EQ(r->inFrame, 0.05f);
}

// A fixed step changed inside a step is latched: the step being run keeps its
// length everywhere (the callbacks after the change, the systems' step, the
// fixed clock) and the new length starts with the next step.
TEST(Lifecycle, AFixedStepChangedInsideAStepTakesEffectAtTheNext) {
  struct StepLengths : System {
    explicit StepLengths(World& w) : world(w) {}
    void FixedStep(float step) override {
      given.push_back(step);
      read.push_back(world.time().deltaTime());
    }
    World& world;
    std::vector<float> given, read;
  };
  struct Changer : Behaviour {
    ENGINE_COMPONENT(Changer)
   public:
    bool changed = false;
    std::vector<float> afterChange;
    void FixedUpdate() override {
      if (!changed) {
        changed = true;
        time().SetFixedDeltaTime(0.01f);
        afterChange = {time().deltaTime(), time().fixedDeltaTime()};
      }
    }
  };
  HeadlessDriver d;
  d.time().SetFixedDeltaTime(0.02f);
  auto& steps = d.world().GetSystem<StepLengths>();
  auto* c = d.world().CreateObject("c")->AddComponent<Changer>();
  d.Step(0.04f);  // one 0.02 s step, in which the change is made; then two of 0.01 s
  EXPECT_EQ(steps.given, (std::vector<float>{0.02f, 0.01f, 0.01f}));
  EXPECT_EQ(steps.read, (std::vector<float>{0.02f, 0.01f, 0.01f}));
  EXPECT_EQ(c->afterChange, (std::vector<float>{0.02f, 0.02f}));
  EXPECT_FLOAT_EQ(d.time().fixedDeltaTime(), 0.01f);
  EXPECT_NEAR(d.time().fixedTime(), 0.04f, 1e-6f);
}

TEST(Lifecycle, NonsenseClockSettingsAreRefusedWithALogLine) {
  log::Capture capture;
  HeadlessDriver d;
  d.time().SetFixedDeltaTime(0.02f);
  d.time().SetMaximumDeltaTime(0.2f);
  struct Case {
    const char* name;
    void (Time::*set)(float);
    float value;
    const char* line;
  };
  for (const Case& c : {Case{"negative step", &Time::SetFixedDeltaTime, -0.02f, "fixed step -0.02 s refused"},
                        Case{"endless step", &Time::SetFixedDeltaTime, INFINITY, "fixed step inf s refused"},
                        Case{"no maximum", &Time::SetMaximumDeltaTime, 0.0f, "maximum frame time 0 s refused"},
                        Case{"unknown maximum", &Time::SetMaximumDeltaTime, NAN, "maximum frame time nan s refused"},
                        Case{"backwards time", &Time::SetTimeScale, -1.0f, "time scale -1 refused"}}) {
    SCOPED_TRACE(c.name);
    capture.Clear();
    (d.time().*c.set)(c.value);
    EXPECT_TRUE(capture.Contains(c.line)) << (capture.Lines().empty() ? "" : capture.Lines().front());
  }
  EXPECT_FLOAT_EQ(d.time().fixedDeltaTime(), 0.02f);
  EXPECT_FLOAT_EQ(d.time().maximumDeltaTime(), 0.2f);
  EXPECT_FLOAT_EQ(d.time().timeScale(), 1.0f);
}

TEST(Lifecycle, LongFramesAreCutToTheMaximum) {
  HeadlessDriver d;
  d.time().SetMaximumDeltaTime(0.1f);
  d.Step(5.0f);
  EXPECT_FLOAT_EQ(d.time().deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(d.time().realtimeSinceStartup(), 5.0f);
}

TEST(SceneQueries, FindFirstComponentAndSingletonsPerWorld) {
  struct Marker : Behaviour {
    ENGINE_COMPONENT(Marker)
  };
  auto first = std::make_unique<HeadlessDriver>();
  GameObject* a = first->world().CreateObject("a");
  Marker* ma = a->AddComponent<Marker>();
  first->world().CreateObject("b")->AddComponent<Marker>();
  EXPECT_EQ(first->world().FindObjectOfType<Marker>(), ma);
  EXPECT_EQ(first->world().FindObjectsOfType<Marker>().size(), 2u);
  a->SetActive(false);
  EXPECT_NE(first->world().FindObjectOfType<Marker>(), ma);
  EXPECT_EQ(first->world().FindObjectOfType<Marker>(true), ma);
}

// An Awake that destroys its own object at once: waking stops there, whether the
// object was built in a Construction, activated later or had the component added live.
TEST(Lifecycle, AnAwakeMayDestroyItsOwnObjectAtOnce) {
  struct Vanisher : Behaviour {
    ENGINE_COMPONENT(Vanisher)
   public:
    void Awake() override { world().DestroyImmediate(&gameObject()); }
  };
  enum class Wakes { EndOfConstruction, Activation, AddedLive };
  for (Wakes how : {Wakes::EndOfConstruction, Wakes::Activation, Wakes::AddedLive}) {
    SCOPED_TRACE(static_cast<int>(how));
    Journal j;
    HeadlessDriver d;
    GameObject* go = d.world().CreateObject("go");
    Ref<GameObject> ref(go);
    if (how == Wakes::AddedLive) {
      go->AddComponent<Vanisher>();
    } else {
      World::Construction build(d.world());
      if (how == Wakes::Activation) go->SetActive(false);
      go->AddComponent<Vanisher>();
      go->AddComponent<Probe>()->journal = &j;
    }
    if (how == Wakes::Activation) go->SetActive(true);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(j.empty());  // the component after it never woke
    EXPECT_EQ(d.world().objectCount(), 0u);
    d.Step();
  }
}
