// Authored fields: what content files set reaches the simulation, and
// nonsense values fall back to safe ones with a warning.
#include "physics_fixture.h"

#include "engine/log/log.h"
#include "engine/scene/field_visitor.h"

#include <map>

namespace test {
namespace {

// Writes values by field name, the way a content reader does.
class Writer final : public FieldVisitor {
 public:
  std::map<std::string, double> numbers;
  std::map<std::string, Vec3> vectors;
  std::map<std::string, bool> flags;
  // Names in the order the component offered them, including those the maps hold no value for.
  std::vector<std::string> seen;

  void Number(std::string_view name, double& v) override { Take(name, numbers, v); }
  // The two bounds are dropped, so an out-of-range number such as direction 7 gets past this
  // visitor unchanged. A fraction is cut towards zero.
  void Integer(std::string_view name, int64_t& v, int64_t, int64_t) override {
    if (auto it = numbers.find(std::string(name)); it != numbers.end()) v = static_cast<int64_t>(it->second);
    seen.emplace_back(name);
  }
  void Bool(std::string_view name, bool& v) override { Take(name, flags, v); }
  // At most three components are written, since a Vec3 has no more; a fourth would keep the value
  // it came with.
  void Vector(std::string_view name, float* c, int n) override {
    seen.emplace_back(name);
    if (auto it = vectors.find(std::string(name)); it != vectors.end())
      for (int i = 0; i < n && i < 3; ++i) c[i] = it->second[i];
  }

 private:
  // The name is noted before the lookup. A name missing from the map leaves v as the component
  // passed it in, so fields that are not listed keep their current values.
  template <class M, class T>
  void Take(std::string_view name, const M& map, T& v) {
    seen.emplace_back(name);
    if (auto it = map.find(std::string(name)); it != map.end()) v = static_cast<T>(it->second);
  }
};

using FieldsTest = PhysicsTest;

TEST_F(FieldsTest, LoadedValuesReachTheSimulation) {
  Ground();
  GameObject* go = nullptr;
  Rigidbody* rb = nullptr;
  {
    World::Construction build(world());
    go = world().CreateObject("loaded");
    auto* sphere = go->AddComponent<SphereCollider>();
    rb = go->AddComponent<Rigidbody>();
    Writer w;
    // One set of maps serves both components: each picks out the names it offers, and the rest go
    // unused.
    w.numbers = {{"radius", 1.5}, {"mass", 4.0}, {"drag", 0.5}};
    w.vectors = {{"center", {0, 0.5f, 0}}};
    sphere->VisitFields(w);
    rb->VisitFields(w);
    go->transform().SetPosition({0, 3, 0});
  }
  Steps(120);
  EXPECT_FLOAT_EQ(rb->mass(), 4.0f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
  // The ground's top is at y = 0, so the sphere's centre rests at 1.5 and the object 0.5 below it,
  // at 1.0. Losing the center would give 1.5 and losing the radius 0.0, so this one height checks
  // both.
  EXPECT_NEAR(go->transform().position().y, 1.0f, 0.05f);  // resting on a 1.5 radius, raised by 0.5
}

TEST_F(FieldsTest, NonsenseFromAFileFallsBackWithAWarning) {
  // Must exist before the fields are visited and the world steps, or the warnings looked for below
  // could be missed.
  log::Capture capture;
  Rigidbody* rb = nullptr;
  CapsuleCollider* capsule = nullptr;
  {
    World::Construction build(world());
    GameObject* go = world().CreateObject("broken");
    capsule = go->AddComponent<CapsuleCollider>();
    rb = go->AddComponent<Rigidbody>();
    auto* joint = go->AddComponent<CharacterJoint>();
    Writer w;
    w.numbers = {{"mass", -3.0}, {"radius", -1.0}, {"height", 0.0}, {"direction", 7.0},
                 {"drag", -2.0}, {"breakForce", -1.0}, {"limit", 900.0}};
    capsule->VisitFields(w);
    rb->VisitFields(w);
    joint->VisitFields(w);
  }
  Steps(2);
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.0f);
  EXPECT_FLOAT_EQ(capsule->radius(), 0.5f);
  EXPECT_FLOAT_EQ(capsule->height(), 2.0f);
  EXPECT_EQ(capsule->direction(), CapsuleCollider::kY);
  auto* joint = rb->GetComponent<CharacterJoint>();
  EXPECT_FLOAT_EQ(joint->swing1Limit().limit, 180.0f);
  EXPECT_TRUE(std::isinf(joint->breakForce()));
  EXPECT_TRUE(capture.Contains("mass -3 is not positive"));
  EXPECT_TRUE(capture.Contains("direction 7"));
  // A bad mass or shape that got into the solver would tend to show up as a NaN or infinite pose.
  EXPECT_TRUE(std::isfinite(rb->transform().position().y));
}

TEST_F(FieldsTest, EveryComponentDeclaresItsAuthoredFields) {
  struct Expect {
    Component* component;
    std::vector<std::string> names;
  };
  GameObject* go = Object("all", {0, 0, 0});
  // Braced lists are evaluated left to right, so the body is there before the joints are added.
  // The world is never stepped here; the components only have to list their fields.
  const Expect cases[] = {
      {go->AddComponent<Rigidbody>(), {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints", "ccdRadius"}},
      {go->AddComponent<BoxCollider>(), {"isTrigger", "center", "size"}},
      {go->AddComponent<SphereCollider>(), {"isTrigger", "center", "radius"}},
      {go->AddComponent<CapsuleCollider>(), {"radius", "height", "direction"}},
      {go->AddComponent<FixedJoint>(), {"anchor", "connectedAnchor", "autoConfigureConnectedAnchor", "massScale"}},
      {go->AddComponent<CharacterJoint>(), {"axis", "swingAxis", "limit"}},
  };
  for (const Expect& e : cases) {
    Writer w;
    // With empty maps the writer changes nothing and only collects names. The check is one-way:
    // fields beyond the expected ones are allowed.
    e.component->VisitFields(w);
    SCOPED_TRACE(e.component->TypeName());
    for (const auto& n : e.names) EXPECT_NE(std::find(w.seen.begin(), w.seen.end(), n), w.seen.end()) << n;
  }
}

}  // namespace
}  // namespace test
