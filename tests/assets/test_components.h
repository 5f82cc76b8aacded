/*
 * Supplies components whose fields take many forms, so that content tests can read, write and copy
 * them and then check the values. VisitFields is the path for data: it hands each saved field to a
 * visitor under its key. Methods are reached by name through the method registry, which is how an
 * action list in a template calls them. Walker also notes what its callbacks saw, and RingBuilder
 * changes its own children while editing. RegisterTestComponents has to run before templates that
 * name these types are parsed.
 */
#pragma once
// Small components covering every field kind, for the content tests.
#include "engine/assets/editing.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace assets_test {

using namespace engine;

// Angry is 5 and not 1, so code that mixed up an enumerator's value with its position in the list
// would be noticed.
enum class Mood { Calm = 0, Angry = 5 };
ENGINE_ENUM_NAMES(Mood, {Mood::Calm, "Calm"}, {Mood::Angry, "Angry"})
enum class Slot { A, B };  // no names: by value

// Visits its fields through a member function, while Zone below does it through a free one, so
// both ways are exercised.
struct Limb {
  std::string name;
  Ref<Transform> bone;
  float mass = 1.0f;
  void VisitFields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("bone", bone);
    v.Field("mass", mass);
  }
};

struct Zone {
  Vec2 size{1.0f};
  std::vector<int> marks;
};
// Stands in the same namespace as Zone, so that argument-dependent lookup can find it.
inline void VisitFields(FieldVisitor& v, Zone& z) {
  v.Field("size", z.size);
  v.Field("marks", z.marks);
}

class Walker : public Behaviour {
  ENGINE_COMPONENT(Walker)

 public:
  float moveSpeed = 1.0f;
  int hits = 0;
  // A byte holds 0 to 255. A value such as 200 would not fit if it were handled as a signed byte.
  uint8_t small = 0;
  bool armed = false;
  std::string label;
  Vec3 offset{0.0f};
  Quat facing{1, 0, 0, 0};
  Vec4 tint{1.0f};
  Mood mood = Mood::Calm;
  Slot slot = Slot::A;
  AnimationCurve curve;
  Gradient fade;
  std::vector<Limb> limbs;
  std::array<float, 3> weights{0, 0, 0};
  std::vector<Zone> zones;
  // The elements of a vector<bool> are packed bits, and a bool& cannot be bound to one, unlike the
  // elements of the other lists here.
  std::vector<bool> flags;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> route;
  Ref<Walker> buddy;
  Ref<Component> anything;
  TemplateRef spawn;
  TemplateRef spawnLater;  // loaded by its holder when needed
  ActionList onDie;

  // What the lifecycle callbacks saw.
  float awakeSpeed = -1.0f;
  // The noted values are left out of VisitFields, so they tell what happened to this very object
  // and not what a template or another walker held.
  std::string awakeTarget;
  std::string awakeLimbBone;
  int awakeCount = 0;
  int enableCount = 0;
  std::string lastShout;

  // The names given here are the keys used in templates. A new member that should be read, written
  // and copied needs a line here.
  void VisitFields(FieldVisitor& v) override {
    v.Field("moveSpeed", moveSpeed);
    v.Field("hits", hits);
    v.Field("small", small);
    v.Field("armed", armed);
    v.Field("label", label);
    v.Field("offset", offset);
    v.Field("facing", facing);
    v.Field("tint", tint);
    v.Field("mood", mood);
    v.Field("slot", slot);
    v.Field("curve", curve);
    v.Field("fade", fade);
    v.Field("limbs", limbs);
    v.Field("weights", weights);
    v.Field("zones", zones);
    v.Field("flags", flags);
    v.Field("target", target);
    v.Field("route", route);
    v.Field("buddy", buddy);
    v.Field("anything", anything);
    v.Field("spawn", spawn);
    v.FieldLoadedOnUse("spawnLater", spawnLater);
    v.Field("onDie", onDie);
  }
  void Awake() override {
    ++awakeCount;
    awakeSpeed = moveSpeed;
    awakeTarget = target ? target->name() : "";
    // The list is tested before its first element is used, and the bone before it is followed, so
    // a walker without limbs wakes without trouble.
    awakeLimbBone = !limbs.empty() && limbs[0].bone ? limbs[0].bone->gameObject().name() : "";
  }
  void OnEnable() override { ++enableCount; }

  // Adds instead of assigning, so a call made twice shows in the number.
  void Hit(int n) { hits += n; }
  void Shout(const std::string& s) { lastShout = s; }
  void Arm(bool a) { armed = a; }
  void Speed(float s) { moveSpeed = s; }
  void Follow(GameObject* go) { target = Ref<GameObject>(go); }
  void Die() { onDie.Invoke(); }
};

// A tool that builds `count` children in OnValidate while editing.
class RingBuilder : public Component {
  ENGINE_COMPONENT(RingBuilder)

 public:
  int count = 0;
  float radius = 1.0f;
  int validated = 0;
  void VisitFields(FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("radius", radius);
  }
  void OnValidate() override {
    // Counted before the editing check, so calls outside editing are counted too, though they
    // build nothing.
    ++validated;
    if (!Editing::IsActive()) return;
    while (transform().childCount() > 0) world().DestroyImmediate(&transform().GetChild(0)->gameObject());
    // With a count of zero or less the loop does not run, so the division by count below is not
    // reached.
    for (int i = 0; i < count; ++i) {
      GameObject* part = world().CreateObject(fmt::format("Part {}", i), &transform());
      // Parts are spread evenly around the circle, starting on +z. With count 4, part 1 has the
      // angle pi/2 and lies at (radius, 0, 0).
      const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
      part->transform().SetLocalPosition({radius * std::sin(a), 0.0f, radius * std::cos(a)});
    }
  }
  void Flatten() { radius = 0.0f; }
};

inline void RegisterTestComponents() {
  ComponentRegistry::Register<Walker>();
  ComponentRegistry::Register<RingBuilder>();
  MethodRegistry::Add<Walker>("Hit", &Walker::Hit);
  MethodRegistry::Add<Walker>("Shout", &Walker::Shout);
  MethodRegistry::Add<Walker>("Arm", &Walker::Arm);
  MethodRegistry::Add<Walker>("Speed", &Walker::Speed);
  // The target is held as a Ref, but the method takes a plain pointer, so the object type is named
  // explicitly here.
  MethodRegistry::Add<Walker, GameObject>("Follow", &Walker::Follow);
  MethodRegistry::Add<Walker>("Die", &Walker::Die);
  MethodRegistry::Add<RingBuilder>("Flatten", &RingBuilder::Flatten);
}

}  // namespace assets_test
