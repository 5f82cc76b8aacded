/*
 * Runs ActionList bindings, each a target, a method name and an argument, against components that
 * record what was called. Names are resolved through MethodRegistry, so methods have to be
 * registered before a list is invoked. The cases cover call order and argument types, entries that
 * cannot be run, and a list whose owner is destroyed by its own action.
 */
#include "engine/actions/action_list.h"
#include "engine/app/headless_driver.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
class Target : public Behaviour {
  ENGINE_COMPONENT(Target)
 public:
  std::vector<std::string> calls;
  void Fire() { calls.push_back("Fire"); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
  void Point(GameObject* go) { calls.push_back(std::string("Point ") + (go ? go->name() : "none")); }
};

struct Registered {
  Registered() {
    MethodRegistry::Add<Target>("Fire", &Target::Fire);
    MethodRegistry::Add<Target>("Count", &Target::Count);
    MethodRegistry::Add<Target>("Scale", &Target::Scale);
    MethodRegistry::Add<Target>("Say", &Target::Say);
    // The second template argument names the pointed-to type, because the binding carries its
    // object as a plain Ref<Object>.
    MethodRegistry::Add<Target, GameObject>("Point", &Target::Point);
  }
};
}  // namespace

TEST(ActionLists, RunInBindingOrderWithTheirArguments) {
  // Each test has its own static, so both register the same names when run in one process, and the
  // repeat must not make a method fire twice.
  static Registered once;
  HeadlessDriver d;
  auto* t = d.world().CreateObject("t")->AddComponent<Target>();
  GameObject* other = d.world().CreateObject("other");
  ActionList list;
  list.actions = {{t, "Count", 3},     {t, "Fire", {}},  {t, "Say", std::string("hi")},
                  {t, "Scale", 0.5f},  {t, "Point", Ref<Object>(other)}, {other, "SetActive", false}};
  int listener = 0;
  list.AddListener([&] { listener = static_cast<int>(t->calls.size()); });
  list.Invoke();
  EXPECT_EQ(t->calls, (std::vector<std::string>{"Count 3", "Fire", "Say hi", "Scale 0.500000", "Point other"}));
  EXPECT_FALSE(other->activeSelf());
  // Six actions ran, but SetActive went to the other object and left no entry in calls, hence 5.
  EXPECT_EQ(listener, 5);  // listeners run after the bound actions
}

TEST(ActionLists, DestroyedTargetsAndUnknownMethodsAreSkipped) {
  static Registered once;
  HeadlessDriver d;
  auto* a = d.world().CreateObject("a")->AddComponent<Target>();
  auto* b = d.world().CreateObject("b")->AddComponent<Target>();
  ActionList list;
  list.actions = {{a, "Fire", {}}, {b, "Nope", {}}, {b, "Fire", {}}};
  // The immediate form empties the list's reference to a before Invoke runs.
  d.world().DestroyImmediate(&a->gameObject());
  list.Invoke();
  EXPECT_EQ(b->calls, std::vector<std::string>{"Fire"});
  // Entries that cannot run are passed over, not removed.
  EXPECT_EQ(list.actions.size(), 3u);
}

namespace {
// Owns the list that destroys it: Vanish frees this component and onPress with it while Invoke is
// still running, so Invoke must not depend on the list's own memory after that action.
class VanishingOwner : public Behaviour {
  ENGINE_COMPONENT(VanishingOwner)
 public:
  ActionList onPress;
  void Vanish() { world().DestroyImmediate(&gameObject()); }
};
}  // namespace

TEST(ActionLists, AnActionThatDestroysTheListsOwnerStillRunsTheListeners) {
  MethodRegistry::Add<VanishingOwner>("Vanish", &VanishingOwner::Vanish);
  HeadlessDriver d;
  auto* s = d.world().CreateObject("s")->AddComponent<VanishingOwner>();
  // The raw pointer dangles after Invoke, so survival is read through this reference; the listener
  // likewise touches only a local.
  Ref<VanishingOwner> alive(s);
  int heard = 0;
  s->onPress.actions = {{s, "Vanish", {}}};
  s->onPress.AddListener([&] { ++heard; });
  s->onPress.Invoke();  // the list is freed by its first action
  EXPECT_FALSE(alive);
  EXPECT_EQ(heard, 1);
}
