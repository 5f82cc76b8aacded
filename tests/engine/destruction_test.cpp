#include "engine/app/headless_driver.h"
#include "engine/log/log.h"
#include "probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using test::Count;
using test::Journal;
using test::Probe;

TEST(Destruction, IsDeferredToTheEndOfTheFrameAndTakesChildren) {
  Journal j;  // outlives the world, whose teardown still reports
  HeadlessDriver d;
  GameObject* parent = d.world().CreateObject("parent");
  GameObject* child = d.world().CreateObject("child", &parent->transform());
  Probe* p;
  {
    World::Construction build(d.world());
    p = child->AddComponent<Probe>();
    p->journal = &j;
  }
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Probe> probeRef(p);

  d.world().Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there until the frame ends
  d.Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  EXPECT_TRUE(probeRef.IsStale());
  EXPECT_EQ(Count(j, "p.OnDisable"), 1);
  EXPECT_EQ(Count(j, "p.OnDestroy"), 1);
  // The frame ran before the destruction, so the probe got its update.
  EXPECT_EQ(Count(j, "p.Update"), 1);
  EXPECT_EQ(d.world().objectCount(), 0u);
}

TEST(Destruction, ImmediateFormAndDelayedForm) {
  HeadlessDriver d;
  GameObject* a = d.world().CreateObject("a");
  GameObject* b = d.world().CreateObject("b");
  Ref<GameObject> ra(a), rb(b);
  d.world().DestroyImmediate(a);
  EXPECT_FALSE(ra);
  d.world().Destroy(b, 0.5f);
  d.StepSeconds(0.4f);
  EXPECT_TRUE(rb);
  d.StepSeconds(0.2f);
  EXPECT_FALSE(rb);
}

// Counts its frees; notes whether its object's parent was still there.
class FreeCounter : public Component {
  ENGINE_COMPONENT(FreeCounter)
 public:
  static inline int freed = 0;
  static inline int parentGoneFirst = 0;
  std::shared_ptr<int> self = std::make_shared<int>(0);
  std::weak_ptr<int> parent;  // the parent's `self`, when it has a parent
  bool hasParent = false;
  ~FreeCounter() override {
    ++freed;
    if (hasParent && parent.expired()) ++parentGoneFirst;
  }
};

// Destroy takes a whole tree down at the end of the frame, dead to every
// reference at once; the memory goes back over the next frames, a slice a
// frame, children before parents. DestroyImmediate frees at once, and the
// world's teardown frees whatever is still waiting.
TEST(Destruction, ATreeDestroyedAtTheFrameEndIsFreedOverTheNextFrames) {
  FreeCounter::freed = FreeCounter::parentGoneFirst = 0;
  constexpr int kChildren = 2500;
  {
    HeadlessDriver d;
    GameObject* root = d.world().CreateObject("root");
    auto* rootCounter = root->AddComponent<FreeCounter>();
    std::vector<Ref<GameObject>> refs{Ref<GameObject>(root)};
    for (int i = 0; i < kChildren; ++i) {
      GameObject* child = d.world().CreateObject("child", &root->transform());
      auto* counter = child->AddComponent<FreeCounter>();
      counter->parent = rootCounter->self;
      counter->hasParent = true;
      refs.emplace_back(child);
    }
    d.world().Destroy(root);
    d.Step();
    EXPECT_TRUE(std::none_of(refs.begin(), refs.end(), [](const Ref<GameObject>& r) { return bool(r); }));
    EXPECT_EQ(d.world().objectCount(), 0u);
    EXPECT_EQ(FreeCounter::freed, 0) << "freed in the frame that destroyed them";
    int frames = 0;
    while (FreeCounter::freed < kChildren + 1 && frames < 10) {
      const int before = FreeCounter::freed;
      d.Step();
      ++frames;
      EXPECT_GT(FreeCounter::freed, before);
      EXPECT_LT(FreeCounter::freed - before, kChildren) << "all freed in one frame";
    }
    EXPECT_EQ(FreeCounter::freed, kChildren + 1);
    EXPECT_EQ(FreeCounter::parentGoneFirst, 0);

    GameObject* now = d.world().CreateObject("now");
    now->AddComponent<FreeCounter>();
    d.world().DestroyImmediate(now);
    EXPECT_EQ(FreeCounter::freed, kChildren + 2);

    GameObject* last = d.world().CreateObject("last");
    last->AddComponent<FreeCounter>();
    d.world().Destroy(last);
    d.Step();
    EXPECT_EQ(FreeCounter::freed, kChildren + 2);
  }
  EXPECT_EQ(FreeCounter::freed, kChildren + 3) << "the world's teardown frees what still waits";
}

TEST(Destruction, DestroyingAComponentLeavesTheObject) {
  HeadlessDriver d;
  GameObject* go = d.world().CreateObject("a");
  Probe* p = go->AddComponent<Probe>();
  d.world().Destroy(p);
  EXPECT_EQ(go->GetComponent<Probe>(), p);
  d.Step();
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(go));
}

TEST(References, ListsKeepEmptyEntriesOfDestroyedTargets) {
  HeadlessDriver d;
  std::vector<Ref<GameObject>> list;
  for (int i = 0; i < 3; ++i) list.emplace_back(d.world().CreateObject("e" + std::to_string(i)));
  d.world().Destroy(list[1].get());
  d.Step();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(list[0]);
  EXPECT_FALSE(list[1]);
  EXPECT_EQ(list[1], nullptr);
  EXPECT_TRUE(list[2]);
  // Objects created later never make an old reference readable again.
  for (int i = 0; i < 10; ++i) d.world().CreateObject("new");
  EXPECT_FALSE(list[1]);
}

TEST(References, DestroyingTheWorldEmptiesEveryReference) {
  Ref<GameObject> ref;
  {
    HeadlessDriver d;
    ref = d.world().CreateObject("a");
    EXPECT_TRUE(ref);
  }
  EXPECT_FALSE(ref);
  EXPECT_EQ(World::Current(), nullptr);
}


// However a reference was come by, it reads its own target's fate, and the
// record of that fate lasts as long as any reference holds it (the sanitizer
// build would see one read after it was freed).
TEST(References, CopiesMovesAndAssignmentsFollowTheirOwnTarget) {
  HeadlessDriver d;
  GameObject* doomed = d.world().CreateObject("doomed");
  GameObject* kept = d.world().CreateObject("kept");
  struct Case {
    const char* how;
    std::function<Ref<GameObject>(Ref<GameObject>&)> make;  // from a reference to `doomed`
    bool movedFrom;
  };
  const std::vector<Case> cases = {
      {"copied", [](Ref<GameObject>& r) { return Ref<GameObject>(r); }, false},
      {"moved", [](Ref<GameObject>& r) { return Ref<GameObject>(std::move(r)); }, true},
      {"copy-assigned over another", [&](Ref<GameObject>& r) { Ref<GameObject> o(kept); o = r; return o; }, false},
      {"move-assigned over another", [&](Ref<GameObject>& r) { Ref<GameObject> o(kept); o = std::move(r); return o; }, true},
      {"assigned to itself", [](Ref<GameObject>& r) { Ref<GameObject> o(r); auto& same = o; o = same; return o; }, false},
  };
  std::vector<Ref<GameObject>> made, sources;
  for (const Case& c : cases) {
    sources.emplace_back(doomed);
    made.push_back(c.make(sources.back()));
    EXPECT_EQ(made.back().get(), doomed) << c.how;
    EXPECT_EQ(sources.back().get(), c.movedFrom ? nullptr : doomed) << c.how;
  }
  Ref<GameObject> reset(doomed);
  reset.Reset();
  EXPECT_FALSE(reset);

  d.world().DestroyImmediate(doomed);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_FALSE(made[i]) << cases[i].how;
    EXPECT_TRUE(made[i].IsStale()) << cases[i].how;
    EXPECT_EQ(sources[i].IsStale(), !cases[i].movedFrom) << cases[i].how;
  }
  EXPECT_FALSE(reset.IsStale());
  // What was assigned over let go of `kept` and nothing else.
  EXPECT_TRUE(Ref<GameObject>(kept));
  made.clear();
  sources.clear();
}
TEST(Destruction, CallbacksMayDestroyOtherObjects) {
  struct Killer : Behaviour {
    ENGINE_COMPONENT(Killer)
   public:
    Ref<GameObject> victim;
    void Update() override {
      if (victim) world().Destroy(victim.get());
      world().Destroy(&gameObject());
    }
  };
  HeadlessDriver d;
  auto* k = d.world().CreateObject("k")->AddComponent<Killer>();
  GameObject* v = d.world().CreateObject("v");
  k->victim = v;
  Ref<GameObject> rv(v);
  d.Step();
  EXPECT_FALSE(rv);
  EXPECT_EQ(d.world().objectCount(), 0u);
}

// An OnDestroy that takes its own object (or itself) down at once must not
// leave the outer destroy working on freed objects, nor be told twice.
TEST(Destruction, OnDestroyMayDestroyAtOnceWhatIsAlreadyGoing) {
  struct Reentrant : Behaviour {
    ENGINE_COMPONENT(Reentrant)
   public:
    enum class Takes { OwnObject, ParentObject, Itself };
    Takes takes = Takes::OwnObject;
    int* told = nullptr;
    void OnDestroy() override {
      ++*told;
      // Nothing of this component is read after the call: it may be gone by then.
      switch (takes) {
        case Takes::OwnObject: world().DestroyImmediate(&gameObject()); break;
        case Takes::ParentObject: world().DestroyImmediate(&transform().parent()->gameObject()); break;
        case Takes::Itself: world().DestroyImmediate(this); break;
      }
    }
  };
  using Takes = Reentrant::Takes;
  struct Case {
    const char* name;
    Takes takes;
    bool destroyComponent;  // else the object is destroyed
  };
  for (const Case& c : {Case{"object, own object", Takes::OwnObject, false},
                        Case{"object, itself", Takes::Itself, false},
                        Case{"component, own object", Takes::OwnObject, true},
                        Case{"component, itself", Takes::Itself, true},
                        Case{"child object, parent object", Takes::ParentObject, false},
                        Case{"child component, parent object", Takes::ParentObject, true}}) {
    SCOPED_TRACE(c.name);
    Journal j;  // these outlive the world, whose teardown still reports
    int told = 0;
    HeadlessDriver d;
    GameObject* parent = d.world().CreateObject("parent");
    GameObject* go = d.world().CreateObject("go", &parent->transform());
    auto* r = go->AddComponent<Reentrant>();
    r->takes = c.takes;
    r->told = &told;
    go->AddComponent<Probe>()->journal = &j;
    Ref<GameObject> rgo(go);
    Ref<GameObject> rparent(parent);
    if (c.destroyComponent)
      d.world().DestroyImmediate(r);
    else
      d.world().DestroyImmediate(c.takes == Takes::ParentObject ? parent : go);
    EXPECT_EQ(told, 1);
    const bool objectGoes = !c.destroyComponent || c.takes != Takes::Itself;
    EXPECT_EQ(static_cast<bool>(rgo), !objectGoes);
    EXPECT_EQ(static_cast<bool>(rparent), c.takes != Takes::ParentObject);
    EXPECT_EQ(Count(j, "p.OnDestroy"), objectGoes ? 1 : 0);
    d.Step();
  }
}

// An OnDestroy (or OnDisable) that makes a new object under something already
// on its way out: the new object is never woken and goes with it, so nothing
// is left pointing at a freed parent.
TEST(Destruction, AnObjectMadeUnderAParentThatIsGoingGoesWithIt) {
  struct Maker : Behaviour {
    ENGINE_COMPONENT(Maker)
   public:
    enum class Under { OwnObject, Parent };
    Under under = Under::OwnObject;
    bool inDisable = false;
    Journal* journal = nullptr;
    std::vector<Ref<GameObject>>* made = nullptr;
    void OnDisable() override {
      if (inDisable) Make();
    }
    void OnDestroy() override {
      if (!inDisable) Make();
    }
    // Built the way a template is copied: a small subtree inside a Construction.
    void Make() {
      Transform* parent = under == Under::OwnObject ? &transform() : transform().parent();
      World::Construction build(world());
      GameObject* late = world().CreateObject("late", parent);
      GameObject* below = world().CreateObject("below", &late->transform());
      for (GameObject* go : {late, below}) {
        Probe* p = go->AddComponent<Probe>();
        p->journal = journal;
        p->label = go->name();
        made->emplace_back(go);
      }
    }
  };
  using Under = Maker::Under;
  struct Case {
    const char* name;
    Under under;
    bool inDisable;
    bool deferred;  // World::Destroy at the end of the frame, else DestroyImmediate
  };
  for (const Case& c : {Case{"own object, OnDestroy, at once", Under::OwnObject, false, false},
                        Case{"own object, OnDestroy, deferred", Under::OwnObject, false, true},
                        Case{"parent, OnDestroy, deferred", Under::Parent, false, true},
                        Case{"parent, OnDisable, at once", Under::Parent, true, false},
                        Case{"own object, OnDisable, deferred", Under::OwnObject, true, true}}) {
    SCOPED_TRACE(c.name);
    Journal j;
    std::vector<Ref<GameObject>> made;
    log::Capture capture;
    HeadlessDriver d;
    GameObject* parent = d.world().CreateObject("parent");
    GameObject* go = d.world().CreateObject("go", &parent->transform());
    auto* m = go->AddComponent<Maker>();
    m->under = c.under;
    m->inDisable = c.inDisable;
    m->journal = &j;
    m->made = &made;
    if (c.deferred) {
      d.world().Destroy(parent);
      d.Step();
    } else {
      d.world().DestroyImmediate(parent);
    }
    ASSERT_EQ(made.size(), 2u);
    for (const auto& ref : made) EXPECT_TRUE(ref.IsStale()) << "a late object outlived its parent";
    EXPECT_TRUE(j.empty()) << "a late object was woken on its way out";
    EXPECT_EQ(d.world().objectCount(), 0u);
    const auto lines = capture.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("is created under") != std::string::npos; }),
              1);
    EXPECT_TRUE(capture.Contains("'late' is created under"));
    EXPECT_TRUE(d.world().Validate().empty());
    d.Step();
  }
}

// The subtree an object had when its destruction began is what goes: in its
// callbacks it cannot be moved out, nor can a live object be moved in.
TEST(Destruction, AnObjectGoingAwayKeepsItsPlaceInTheHierarchy) {
  struct Mover : Behaviour {
    ENGINE_COMPONENT(Mover)
   public:
    Ref<GameObject> moveOut;   // a child of this one, sent to the roots
    Ref<GameObject> moveIn;    // a live object, put under this one
    void OnDestroy() override {
      if (moveOut) moveOut->transform().SetParent(nullptr);
      if (moveIn) moveIn->transform().SetParent(&transform());
    }
  };
  log::Capture capture;
  HeadlessDriver d;
  GameObject* go = d.world().CreateObject("go");
  GameObject* child = d.world().CreateObject("child", &go->transform());
  GameObject* bystander = d.world().CreateObject("bystander");
  auto* m = go->AddComponent<Mover>();
  m->moveOut = child;
  m->moveIn = bystander;
  Ref<GameObject> childRef(child), bystanderRef(bystander);
  d.world().DestroyImmediate(go);
  EXPECT_FALSE(childRef);
  ASSERT_TRUE(bystanderRef);
  EXPECT_EQ(bystander->transform().parent(), nullptr);
  EXPECT_EQ(d.world().roots().size(), 1u);
  EXPECT_TRUE(capture.Contains("'child' is being destroyed and keeps its parent"));
  EXPECT_TRUE(capture.Contains("'bystander' cannot move under 'go', which is being destroyed"));
  EXPECT_TRUE(d.world().Validate().empty());
}
