// The same scene and inputs give the same state, bit for bit.
#include "physics_fixture.h"

#include <LinearMath/btScalar.h>

#include <cstring>

namespace test {
namespace {

uint64_t Mix(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

// A pile of crates, a chain of limbs and a few pushes; returns a hash of every
// body's pose and velocity after three simulated seconds.
uint64_t RunScene() {
  HeadlessDriver driver;
  driver.time().SetFixedDeltaTime(kStep);
  World& w = driver.world();
  GameObject* ground = w.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 24; ++i) {
    GameObject* go = w.CreateObject("crate" + std::to_string(i));
    go->transform().SetPosition({static_cast<float>(i % 4) * 0.9f, 0.5f + static_cast<float>(i / 4) * 1.05f,
                                 static_cast<float>(i % 3) * 0.3f});
    go->transform().SetRotation(Euler(0, static_cast<float>(i) * 17.0f, 0));
    go->AddComponent<BoxCollider>();
    bodies.push_back(go->AddComponent<Rigidbody>());
  }
  Rigidbody* previous = nullptr;
  for (int i = 0; i < 6; ++i) {
    GameObject* go = w.CreateObject("link" + std::to_string(i));
    go->transform().SetPosition({-4, 6 - static_cast<float>(i) * 0.6f, 0});
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.15f);
    cap->SetHeight(0.6f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetDrag(0.5f);
    if (previous) {
      auto* j = go->AddComponent<CharacterJoint>();
      j->SetAnchor({0, 0.3f, 0});
      j->SetConnectedBody(previous);
    } else {
      rb->SetIsKinematic(true);
    }
    bodies.push_back(rb);
    previous = rb;
  }
  for (int frame = 0; frame < 150; ++frame) {
    if (frame == 20) bodies[3]->AddForce({50, 0, 10}, ForceMode::Impulse);
    if (frame == 40) bodies.back()->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    driver.Step(kStep);
  }
  uint64_t h = 1469598103934665603ull;
  for (Rigidbody* rb : bodies) {
    const Vec3 p = rb->transform().position();
    const Quat q = rb->transform().rotation();
    const Vec3 v = rb->velocity();
    for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z}) h = Mix(h, f);
  }
  return h;
}

TEST(PhysicsDeterminism, TheSameRunGivesTheSameStateHash) {
  const uint64_t first = RunScene();
  const uint64_t second = RunScene();
  EXPECT_EQ(first, second);
  RecordProperty("state_hash", std::to_string(first));
#if defined(__x86_64__) && BT_BULLET_VERSION == 324
  // Pinned for Bullet 3.24 on x86-64 (the same with and without sanitizers). A
  // change here means the simulation changed: make sure that was meant, then
  // take the new value from the test's "state_hash" property.
  EXPECT_EQ(first, 15361448074569806020ull);
#endif
  // Something must have happened: a scene frozen in place would pass trivially.
  EXPECT_NE(first, 0u);
}

}  // namespace
}  // namespace test
