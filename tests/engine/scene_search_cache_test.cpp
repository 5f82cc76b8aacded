// FindObjectsOfType remembers its answer until the world's structure changes.
// After each kind of change the remembered answer must be the one a fresh walk
// of the scene gives, in the same order.
#include "engine/app/headless_driver.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

namespace {

struct Marker : Behaviour {
  ENGINE_COMPONENT(Marker)
};

// The walk the search stands for: depth-first in hierarchy order, active and
// not going objects only (or every object).
std::vector<Marker*> Walk(const World& w, bool includeInactive) {
  std::vector<Marker*> out;
  auto visit = [&](auto& self, Transform* t) -> void {
    GameObject& go = t->gameObject();
    if ((!includeInactive && !go.activeInHierarchy()) || go.isDestroying()) return;
    for (Marker* m : go.GetComponents<Marker>()) out.push_back(m);
    for (Transform* c : t->children()) self(self, c);
  };
  for (Transform* r : w.roots()) visit(visit, r);
  return out;
}

struct Scene {
  HeadlessDriver driver;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  GameObject* a1 = nullptr;
  GameObject* a2 = nullptr;
  World& w() { return driver.world(); }
  Scene() {
    a = w().CreateObject("a");
    b = w().CreateObject("b");
    a1 = w().CreateObject("a1", &a->transform());
    a2 = w().CreateObject("a2", &a->transform());
    for (GameObject* go : {a, b, a1, a2}) go->AddComponent<Marker>();
  }
};

struct Change {
  const char* name;
  std::function<void(Scene&)> apply;
};

TEST(SceneSearchCache, EveryStructuralChangeGivesTheAnswerOfAFreshWalk) {
  const Change changes[] = {
      {"object created", [](Scene& s) { s.w().CreateObject("c", &s.b->transform())->AddComponent<Marker>(); }},
      {"component added", [](Scene& s) { s.a1->AddComponent<Marker>(); }},
      {"component destroyed at once", [](Scene& s) { s.w().DestroyImmediate(s.a2->GetComponent<Marker>()); }},
      {"component destroyed at the frame's end",
       [](Scene& s) {
         s.w().Destroy(s.a1->GetComponent<Marker>());
         s.driver.Step(0.02f);
       }},
      {"object destroyed at once", [](Scene& s) { s.w().DestroyImmediate(s.a); }},
      {"object destroyed at the frame's end",
       [](Scene& s) {
         s.w().Destroy(s.b);
         s.driver.Step(0.02f);
       }},
      {"parent deactivated", [](Scene& s) { s.a->SetActive(false); }},
      {"child reactivated",
       [](Scene& s) {
         s.a1->SetActive(false);
         (void)s.w().FindObjectsOfType<Marker>();
         s.a1->SetActive(true);
       }},
      {"moved under another parent", [](Scene& s) { s.a1->transform().SetParent(&s.b->transform()); }},
      {"made a root", [](Scene& s) { s.a2->transform().SetParent(nullptr); }},
      {"siblings reordered", [](Scene& s) { s.a2->transform().SetAsFirstSibling(); }},
      {"roots reordered", [](Scene& s) { s.a->transform().SetAsLastSibling(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Scene s;
    for (bool inactive : {false, true}) ASSERT_EQ(s.w().FindObjectsOfType<Marker>(inactive), Walk(s.w(), inactive));
    change.apply(s);
    for (bool inactive : {false, true}) EXPECT_EQ(s.w().FindObjectsOfType<Marker>(inactive), Walk(s.w(), inactive));
  }
}

TEST(SceneSearchCache, AnAnswerAskedForDuringADestructionIsNotKeptAfterIt) {
  // A component that searches while its object goes: what it finds then must
  // not outlive the destruction.
  struct Searcher : Behaviour {
    ENGINE_COMPONENT(Searcher)
    size_t seen = 0;
    void OnDestroy() override { seen = world().FindObjectsOfType<Marker>(true).size(); }
  };
  Scene s;
  s.a2->AddComponent<Searcher>();
  s.w().DestroyImmediate(s.a);
  EXPECT_EQ(s.w().FindObjectsOfType<Marker>(true), Walk(s.w(), true));
  EXPECT_EQ(s.w().FindObjectsOfType<Marker>(true).size(), 1u);  // b's only
}

}  // namespace
