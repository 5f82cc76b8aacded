// FindObjectsOfType remembers its answer, per type, until a change touches an
// object holding that type. After each kind of change the remembered answers
// for every type must be the ones a fresh walk of the scene gives, in order.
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
// Found by a search for markers as well as by its own.
struct SpecialMarker : Marker {
  ENGINE_COMPONENT(SpecialMarker)
};
// A type the changes below mostly leave alone, so its answer is kept.
struct Bystander : Behaviour {
  ENGINE_COMPONENT(Bystander)
};

// The walk the search stands for: depth-first in hierarchy order, active and
// not going objects only (or every object).
template <class T>
std::vector<T*> Walk(const World& w, bool includeInactive) {
  std::vector<T*> out;
  auto visit = [&](auto& self, Transform* t) -> void {
    GameObject& go = t->gameObject();
    if ((!includeInactive && !go.activeInHierarchy()) || go.isDestroying()) return;
    for (T* m : go.GetComponents<T>()) out.push_back(m);
    for (Transform* c : t->children()) self(self, c);
  };
  for (Transform* r : w.roots()) visit(visit, r);
  return out;
}

template <class T>
void ExpectFreshAnswer(const World& w) {
  for (bool inactive : {false, true})
    EXPECT_EQ(w.FindObjectsOfType<T>(inactive), Walk<T>(w, inactive))
        << T::StaticTypeName() << (inactive ? ", inactive included" : ", active only");
}

// Every cached answer against a fresh walk.
template <class... T>
void ExpectFreshAnswers(const World& w) {
  (ExpectFreshAnswer<T>(w), ...);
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
    b->AddComponent<Bystander>();
    a1->AddComponent<Bystander>();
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
      {"a derived component added", [](Scene& s) { s.w().CreateObject("d", &s.a->transform())->AddComponent<SpecialMarker>(); }},
      {"an object without markers created and destroyed",
       [](Scene& s) { s.w().DestroyImmediate(s.w().CreateObject("bullet", &s.b->transform())); }},
      {"a bystander destroyed", [](Scene& s) { s.w().DestroyImmediate(s.b->GetComponent<Bystander>()); }},
      {"a marker deep in a big subtree moved",
       [](Scene& s) {
         // More objects than a change is sifted for: the whole answer is found again.
         Transform* under = &s.w().CreateObject("big")->transform();
         for (int i = 0; i < 300; ++i) under = &s.w().CreateObject("link", under)->transform();
         under->gameObject().AddComponent<Marker>();
         (void)s.w().FindObjectsOfType<Marker>();
         under->root()->SetAsFirstSibling();
       }},
      {"a big subtree with one bystander deactivated",
       [](Scene& s) {
         GameObject* big = s.w().CreateObject("big", &s.a->transform());
         for (int i = 0; i < 300; ++i) s.w().CreateObject("leaf", &big->transform());
         big->transform().GetChild(299)->gameObject().AddComponent<Bystander>();
         (void)s.w().FindObjectsOfType<Bystander>();
         big->SetActive(false);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Scene s;
    ExpectFreshAnswers<Marker, SpecialMarker, Bystander>(s.w());
    change.apply(s);
    ExpectFreshAnswers<Marker, SpecialMarker, Bystander>(s.w());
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
  EXPECT_EQ(s.w().FindObjectsOfType<Marker>(true), Walk<Marker>(s.w(), true));
  EXPECT_EQ(s.w().FindObjectsOfType<Marker>(true).size(), 1u);  // b's only
}

}  // namespace
