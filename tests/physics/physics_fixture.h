#pragma once
// A headless world stepped at 0.02 s, with helpers that build small scenes
// and a probe that writes down every contact callback it receives.
#include "engine/app/headless_driver.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/vector_expectations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

using namespace engine;

inline constexpr float kStep = 0.02f;

// Records "Kind:other" for every contact callback.
class ContactProbe : public Behaviour {
  ENGINE_COMPONENT(ContactProbe)
 public:
  std::vector<std::string> log;
  Vec3 lastNormal{0.0f};
  Vec3 lastRelativeVelocity{0.0f};
  Rigidbody* lastBody = nullptr;

  void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }
  void OnTriggerEnter(Collider& o) override { log.push_back("TriggerEnter:" + o.gameObject().name()); }
  void OnTriggerStay(Collider& o) override { log.push_back("TriggerStay:" + o.gameObject().name()); }
  void OnTriggerExit(Collider& o) override { log.push_back("TriggerExit:" + o.gameObject().name()); }

  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }
  // The entries with the stays folded: "TriggerStay:x" repeated shows once.
  std::vector<std::string> Folded() const {
    std::vector<std::string> out;
    for (const auto& e : log)
      if (out.empty() || out.back() != e) out.push_back(e);
    return out;
  }
  // Folded entries about one other object.
  std::vector<std::string> FoldedWith(const std::string& other) const {
    std::vector<std::string> out;
    const std::string suffix = ":" + other;
    for (const auto& e : log)
      if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0 &&
          (out.empty() || out.back() != e))
        out.push_back(e);
    return out;
  }

 private:
  void Note(const char* kind, const Collision& c) {
    log.push_back(std::string(kind) + ":" + c.gameObject->name());
    if (c.contactCount() > 0) lastNormal = c.GetContact(0).normal;
    lastRelativeVelocity = c.relativeVelocity;
    lastBody = c.rigidbody;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    // The engine names only its built-in layers; like a game, these tests name
    // the ones they use before the first world is made.
    Layers::Define(8, "Weapon");
    Layers::Define(9, "Obstacle");
    Layers::Define(13, "Ground");
    driver.time().SetFixedDeltaTime(kStep);
  }

  World& world() { return driver.world(); }
  PhysicsWorld& physics() { return world().GetSystem<PhysicsWorld>(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) driver.Step(kStep);
  }

  GameObject* Object(const std::string& name, const Vec3& position, Transform* parent = nullptr) {
    GameObject* go = world().CreateObject(name, parent);
    go->transform().SetPosition(position);
    return go;
  }
  GameObject* StaticBox(const std::string& name, const Vec3& position, const Vec3& size) {
    GameObject* go = Object(name, position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  GameObject* Ground() { return StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50}); }
  Rigidbody* BodyBox(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1.0f), float mass = 1.0f) {
    GameObject* go = Object(name, position);
    go->AddComponent<BoxCollider>()->SetSize(size);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }
  Rigidbody* BodySphere(const std::string& name, const Vec3& position, float radius = 0.5f, float mass = 1.0f) {
    GameObject* go = Object(name, position);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }
  // A body that only moves when told to: no gravity, no drag.
  static void Float(Rigidbody* rb) {
    rb->SetUseGravity(false);
    rb->SetDrag(0.0f);
    rb->SetAngularDrag(0.0f);
  }

  HeadlessDriver driver;
};

using test_support::ExpectNear;

}  // namespace test
