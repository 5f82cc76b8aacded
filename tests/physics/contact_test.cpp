// Contact events: enter, stay and exit for collisions and triggers, delivered
// after the step to both sides and to the bodies' objects.
#include "physics_fixture.h"

namespace test {
namespace {

using ContactTest = PhysicsTest;
using Strings = std::vector<std::string>;

TEST_F(ContactTest, AFallingBallEntersStaysAndExits) {
  GameObject* ground = Ground();
  auto* groundProbe = ground->AddComponent<ContactProbe>();
  Rigidbody* ball = BodySphere("ball", {0, 1.0f, 0});
  auto* ballProbe = ball->gameObject().AddComponent<ContactProbe>();
  Steps(60);
  ASSERT_EQ(ballProbe->Count("CollisionEnter:Ground"), 1);
  EXPECT_EQ(groundProbe->Count("CollisionEnter:ball"), 1);
  EXPECT_GT(ballProbe->Count("CollisionStay:Ground"), 20);
  EXPECT_EQ(ballProbe->lastBody, nullptr);        // the ground has no body
  EXPECT_EQ(groundProbe->lastBody, ball);
  ExpectNear(ballProbe->lastNormal, {0, 1, 0}, 1e-3f);   // away from the ground, towards the ball
  ExpectNear(groundProbe->lastNormal, {0, -1, 0}, 1e-3f);
  ball->SetPosition({0, 10, 0});
  Steps(1);
  EXPECT_EQ(ballProbe->Folded(), (Strings{"CollisionEnter:Ground", "CollisionStay:Ground", "CollisionExit:Ground"}));
  EXPECT_EQ(groundProbe->log.back(), "CollisionExit:ball");
}

// Stays reach only components with a stay handler: one without, on the same
// object and called first, neither stops them nor hears them, and a handler
// added while the contact lasts hears the next step's stay.
TEST_F(ContactTest, StaysReachTheHandlersWhateverElseIsOnTheObject) {
  struct EntersOnly : Behaviour {
    ENGINE_COMPONENT(EntersOnly)
   public:
    int enters = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
  };
  Ground();
  Rigidbody* ball = BodySphere("ball", {0, 0.6f, 0});
  auto* first = ball->gameObject().AddComponent<EntersOnly>();
  auto* probe = ball->gameObject().AddComponent<ContactProbe>();
  Steps(20);
  EXPECT_EQ(first->enters, 1);
  const int stays = probe->Count("CollisionStay:Ground");
  EXPECT_GT(stays, 10);
  Steps(5);
  EXPECT_EQ(probe->Count("CollisionStay:Ground"), stays + 5);
  // Nothing on either side listens any more; then a listener comes.
  world().DestroyImmediate(probe);
  Steps(5);
  ball->WakeUp();
  auto* late = ball->gameObject().AddComponent<ContactProbe>();
  Steps(3);
  EXPECT_EQ(late->Count("CollisionStay:Ground"), 3);
}

// A contact whose stays nobody handles goes quiet; when its collider moves
// to another body, still touching, that body's handlers hear the contact and
// its stays from then on.
TEST_F(ContactTest, AColliderMovedToAnotherBodyBringsItsStaysToThatBodysHandlers) {
  Ground();
  Rigidbody* a = BodyBox("a", {0, 0.5f, 0});
  GameObject* foot = Object("Foot", {0, 0.1f, 0}, &a->transform());
  foot->transform().SetLocalPosition({0, -0.4f, 0});
  foot->AddComponent<SphereCollider>()->SetRadius(0.1f);
  Rigidbody* b = BodySphere("b", {5, 3, 0});
  Float(b);
  auto* probe = b->gameObject().AddComponent<ContactProbe>();
  Steps(20);
  ASSERT_TRUE(probe->log.empty()) << ::testing::PrintToString(probe->log);
  foot->transform().SetParent(&b->transform(), true);
  b->WakeUp();
  Steps(3);
  EXPECT_GE(probe->Count("CollisionStay:Ground"), 1) << ::testing::PrintToString(probe->log);
}

// A body resting asleep on the ground stays in contact without a word: no stay
// while it sleeps, no exit either, and on waking the contact goes on (stay,
// not a second enter). Piles of loose pieces cost nothing while they rest.
TEST_F(ContactTest, ASleepingBodyHearsNoStayAndKeepsItsContact) {
  Ground();
  Rigidbody* crate = BodyBox("crate", {0, 0.5f, 0});
  auto* probe = crate->gameObject().AddComponent<ContactProbe>();
  Steps(200);
  ASSERT_TRUE(crate->IsSleeping());
  probe->log.clear();
  Steps(20);
  EXPECT_TRUE(probe->log.empty()) << ::testing::PrintToString(probe->log);
  crate->WakeUp();
  Steps(3);
  EXPECT_EQ(probe->Folded(), (Strings{"CollisionStay:Ground"}));
}

TEST_F(ContactTest, ImpactSpeedIsReportedAsRelativeVelocity) {
  Ground();
  Rigidbody* ball = BodySphere("ball", {0, 0.6f, 0});
  auto* probe = ball->gameObject().AddComponent<ContactProbe>();
  Float(ball);
  Steps(1);
  ball->SetVelocity({0, -4, 0});
  Steps(3);
  ASSERT_GE(probe->Count("CollisionEnter:Ground"), 1);
  // Other minus this, as they met: the ground comes up at the ball.
  EXPECT_NEAR(probe->lastRelativeVelocity.y, 4.0f, 0.2f);
}

TEST_F(ContactTest, StayArrivesOncePerStepWhateverTheFrameRate) {
  Ground();
  Rigidbody* crate = BodyBox("crate", {0, 0.5f, 0});
  auto* probe = crate->gameObject().AddComponent<ContactProbe>();
  Steps(5);
  probe->log.clear();
  driver.Step(0.1f);  // five steps in one frame
  EXPECT_EQ(probe->Count("CollisionStay:Ground"), 5);
  driver.Step(0.01f);  // half a step: none
  EXPECT_EQ(probe->Count("CollisionStay:Ground"), 5);
}

struct TriggerCase {
  const char* what;
  bool kinematic;
  bool sleeping;
};

TEST_F(ContactTest, TriggersSeeKinematicAndSleepingBodies) {
  const TriggerCase cases[] = {
      {"dynamic", false, false},
      {"kinematic", true, false},
      {"sleeping", false, true},
  };
  for (const TriggerCase& c : cases) {
    driver.ResetWorld();
    Ground();
    GameObject* zone = StaticBox("zone", {10, 1, 0}, Vec3(2.0f));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    Rigidbody* crate = BodyBox("crate", {0, 0.5f, 0});
    auto* crateProbe = crate->gameObject().AddComponent<ContactProbe>();
    crate->SetIsKinematic(c.kinematic);
    Steps(c.sleeping ? 200 : 5);
    SCOPED_TRACE(c.what);
    if (c.sleeping) {
      ASSERT_TRUE(crate->IsSleeping());
    }
    // The trigger comes to the body.
    zone->transform().SetPosition({0, 1, 0});
    Steps(3);
    zone->transform().SetPosition({-10, 1, 0});
    Steps(2);
    EXPECT_EQ(zoneProbe->Folded(), (Strings{"TriggerEnter:crate", "TriggerStay:crate", "TriggerExit:crate"}));
    EXPECT_EQ(zoneProbe->Count("TriggerStay:crate"), 2);
    EXPECT_EQ(crateProbe->Count("TriggerEnter:zone"), 1);
    EXPECT_EQ(crateProbe->Count("TriggerExit:zone"), 1);
  }
}

TEST_F(ContactTest, PairsWithoutABodyNeverReport) {
  GameObject* a = StaticBox("a", {0, 0, 0}, Vec3(2.0f));
  GameObject* b = StaticBox("b", {0.5f, 0, 0}, Vec3(2.0f));
  b->GetComponent<BoxCollider>()->SetIsTrigger(true);
  GameObject* c = StaticBox("c", {0, 0.5f, 0}, Vec3(2.0f));
  auto* pa = a->AddComponent<ContactProbe>();
  auto* pb = b->AddComponent<ContactProbe>();
  auto* pc = c->AddComponent<ContactProbe>();
  // A kinematic body against a static collider is no collision either.
  Rigidbody* kin = BodyBox("kin", {0, 0, 0.5f});
  kin->SetIsKinematic(true);
  Steps(5);
  EXPECT_TRUE(pa->log.empty());
  EXPECT_TRUE(pc->log.empty());
  EXPECT_EQ(pb->Count("TriggerEnter:kin"), 1);  // only the trigger sees the kinematic body
  EXPECT_EQ(pb->log.size(), 5u);
}

TEST_F(ContactTest, ADisabledColliderEndsItsContactsWithAnExit) {
  Ground();
  GameObject* zone = StaticBox("zone", {0, 1, 0}, Vec3(3.0f));
  auto* zoneCollider = zone->GetComponent<BoxCollider>();
  zoneCollider->SetIsTrigger(true);
  Rigidbody* crate = BodyBox("crate", {0, 0.5f, 0});
  auto* probe = crate->gameObject().AddComponent<ContactProbe>();
  Steps(3);
  zoneCollider->SetEnabled(false);
  Steps(3);
  EXPECT_EQ(probe->FoldedWith("zone"), (Strings{"TriggerEnter:zone", "TriggerStay:zone", "TriggerExit:zone"}));
  EXPECT_EQ(probe->log.back(), "CollisionStay:Ground");
  EXPECT_EQ(probe->Count("TriggerExit:zone"), 1);
  // Enabled again while still inside: a fresh enter.
  zoneCollider->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(probe->Count("TriggerEnter:zone"), 2);
}

TEST_F(ContactTest, ADestroyedColliderEndsItsContactsWithAnExit) {
  Ground();
  Rigidbody* crate = BodyBox("crate", {0, 0.5f, 0});
  Rigidbody* other = BodyBox("other", {0, 1.5f, 0});
  auto* probe = crate->gameObject().AddComponent<ContactProbe>();
  Steps(10);
  ASSERT_EQ(probe->Count("CollisionEnter:other"), 1);
  world().Destroy(&other->gameObject());
  driver.Step(0.0f);  // destruction runs at the end of the frame
  EXPECT_EQ(probe->log.back(), "CollisionExit:other");
  Steps(2);
  EXPECT_EQ(probe->Count("CollisionExit:other"), 1);
}

// A collider switched off queues its exits for the next step; destroyed
// before that step, it hands them over at once, and never a second time.
// A whole stack going at once: each pair ends once.
TEST_F(ContactTest, ExitsQueuedByASwitchOffAreDeliveredOnceWhenTheColliderIsDestroyedFirst) {
  Ground();
  std::vector<Rigidbody*> stack;
  for (int i = 0; i < 4; ++i) stack.push_back(BodyBox("box" + std::to_string(i), {0, 0.5f + static_cast<float>(i), 0}));
  auto* probe = stack[0]->gameObject().AddComponent<ContactProbe>();
  Steps(10);
  ASSERT_EQ(probe->Count("CollisionEnter:box1"), 1);
  stack[1]->GetComponent<BoxCollider>()->SetEnabled(false);
  for (size_t i = 1; i < stack.size(); ++i) world().Destroy(&stack[i]->gameObject());
  driver.Step(0.0f);
  EXPECT_EQ(probe->Count("CollisionExit:box1"), 1);
  Steps(3);
  EXPECT_EQ(probe->Count("CollisionExit:box1"), 1);
  EXPECT_EQ(probe->Count("CollisionEnter:box1"), 1);
  EXPECT_EQ(probe->log.back(), "CollisionStay:Ground");
}

// Destroys the object it hits, or its own object, from inside the callback.
class Wrecker : public Behaviour {
  ENGINE_COMPONENT(Wrecker)
 public:
  bool destroySelf = false;
  int calls = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++calls;
    world().DestroyImmediate(destroySelf ? &gameObject() : c.gameObject);
  }
  void OnTriggerEnter(Collider& other) override {
    ++calls;
    world().DestroyImmediate(destroySelf ? &gameObject() : &other.gameObject());
  }
};

TEST_F(ContactTest, ObjectsMayBeDestroyedInsideCallbacks) {
  for (bool destroySelf : {false, true}) {
    driver.ResetWorld();
    Ground();
    std::vector<Wrecker*> wreckers;
    for (int i = 0; i < 6; ++i) {
      Rigidbody* rb = BodyBox("box" + std::to_string(i), {static_cast<float>(i) * 0.6f, 0.5f + static_cast<float>(i % 2), 0});
      auto* w = rb->gameObject().AddComponent<Wrecker>();
      w->destroySelf = destroySelf;
      rb->gameObject().AddComponent<ContactProbe>();
    }
    GameObject* zone = StaticBox("zone", {1.5f, 0.5f, 0}, Vec3(5.0f));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<Wrecker>()->destroySelf = destroySelf;
    Steps(30);
    SCOPED_TRACE(destroySelf ? "self" : "other");
    EXPECT_EQ(physics().colliderCount(), world().FindObjectsOfType<Collider>().size());
  }
}

// Switches the other collider off, then lets the next component read the contacts.
class Switcher : public Behaviour {
  ENGINE_COMPONENT(Switcher)
 public:
  void OnCollisionEnter(const Collision& c) override { c.collider->SetEnabled(false); }
};
class Reader : public Behaviour {
  ENGINE_COMPONENT(Reader)
 public:
  float sum = 0.0f;
  void OnCollisionEnter(const Collision& c) override {
    for (size_t i = 0; i < c.contactCount(); ++i) sum += c.GetContact(i).normal.y;
  }
};

TEST_F(ContactTest, ContactsStayReadableWhileACallbackSwitchesTheOtherColliderOff) {
  GameObject* ground = Ground();
  Rigidbody* ball = BodySphere("ball", {0, 0.5f, 0});
  ball->gameObject().AddComponent<Switcher>();
  auto* reader = ball->gameObject().AddComponent<Reader>();
  Steps(5);
  EXPECT_FALSE(ground->GetComponent<Collider>()->enabled());
  EXPECT_GT(reader->sum, 0.5f);
}

// Destroys the body that carries one side of the contact, from inside the callback.
class BodyBreaker : public Behaviour {
  ENGINE_COMPONENT(BodyBreaker)
 public:
  Ref<Rigidbody> body;
  void OnCollisionEnter(const Collision&) override {
    if (body) world().DestroyImmediate(body.get());
  }
};

TEST_F(ContactTest, ABodyDestroyedByAnEarlierCallbackIsNotReportedToLaterOnes) {
  for (bool ownBody : {true, false}) {
    SCOPED_TRACE(ownBody ? "the collider's own body" : "the other body");
    driver.ResetWorld();
    GameObject* ground = Ground();
    GameObject* root = Object("root", {0, 2, 0});
    Ref<Rigidbody> rb(root->AddComponent<Rigidbody>());
    GameObject* foot = Object("foot", {0, 1, 0}, &root->transform());
    foot->AddComponent<BoxCollider>();
    // The breaker runs first on its object; the probes after it read the contact.
    (ownBody ? foot : ground)->AddComponent<BodyBreaker>()->body = rb;
    auto* rootProbe = root->AddComponent<ContactProbe>();
    auto* groundProbe = ground->AddComponent<ContactProbe>();
    Steps(80);
    EXPECT_FALSE(rb);
    if (ownBody) {
      // Its body went before the body's object heard of the contact.
      EXPECT_EQ(rootProbe->Count("CollisionEnter:root"), 0);
      EXPECT_EQ(rootProbe->Count("CollisionEnter:Ground"), 0);
    } else {
      // The ground's probe, after the breaker, sees the foot with no body.
      EXPECT_EQ(groundProbe->Count("CollisionEnter:foot"), 1);
      EXPECT_EQ(groundProbe->lastBody, nullptr);
    }
  }
}

TEST_F(ContactTest, BodiesHearAboutTheirChildCollidersAndDisabledComponentsToo) {
  auto* groundProbe = Ground()->AddComponent<ContactProbe>();
  GameObject* root = Object("root", {0, 2, 0});
  root->AddComponent<Rigidbody>();
  auto* rootProbe = root->AddComponent<ContactProbe>();
  rootProbe->SetEnabled(false);  // contact callbacks do not look at the flag
  GameObject* foot = Object("foot", {0, 1, 0}, &root->transform());
  foot->AddComponent<BoxCollider>();
  auto* footProbe = foot->AddComponent<ContactProbe>();
  Steps(80);
  EXPECT_EQ(rootProbe->Count("CollisionEnter:Ground"), 1);
  EXPECT_EQ(footProbe->Count("CollisionEnter:Ground"), 1);
  // Seen from the ground, the other object of the collision is the body's, not the foot's.
  EXPECT_EQ(groundProbe->Count("CollisionEnter:root"), 1);
  EXPECT_EQ(groundProbe->Count("CollisionEnter:foot"), 0);
  // An inactive object hears nothing.
  foot->SetActive(false);
  root->AddComponent<BoxCollider>();
  const size_t before = footProbe->log.size();
  Steps(50);
  EXPECT_EQ(footProbe->log.size(), before);
}

TEST_F(ContactTest, ATriggerOnAMovingBodyTravelsWithIt) {
  Rigidbody* carrier = BodyBox("carrier", {0, 0, 0});
  Float(carrier);
  GameObject* sensor = Object("sensor", {2, 0, 0}, &carrier->transform());
  auto* sensorBox = sensor->AddComponent<BoxCollider>();
  sensorBox->SetIsTrigger(true);
  auto* probe = carrier->gameObject().AddComponent<ContactProbe>();
  StaticBox("coin", {2, 0, 6}, Vec3(0.5f));
  Steps(1);
  carrier->SetVelocity({0, 0, 5});
  Steps(100);
  EXPECT_EQ(probe->Count("TriggerEnter:coin"), 1);
  EXPECT_EQ(probe->Count("TriggerExit:coin"), 1);
  EXPECT_GT(carrier->transform().position().z, 9.0f);  // the trigger never pushed
}

// Bodies frozen on every axis (a wall of parts waiting to be broken) cannot
// push each other, so they are never paired: no contact between two of them,
// while a free body still meets them, and one thawed meets its neighbour.
TEST_F(ContactTest, TwoBodiesFrozenOnEveryAxisNeverTouchUntilOneThaws) {
  Rigidbody* left = BodyBox("left", {0, 1, 0});
  Rigidbody* right = BodyBox("right", {0.99f, 1, 0});
  for (Rigidbody* part : {left, right}) {
    part->SetUseGravity(false);
    part->SetConstraints(RigidbodyConstraints::FreezeAll);
  }
  auto* leftProbe = left->gameObject().AddComponent<ContactProbe>();
  Rigidbody* ball = BodySphere("ball", {0, 2.2f, 0}, 0.5f);
  Steps(30);
  EXPECT_EQ(leftProbe->Count("CollisionEnter:right"), 0);
  EXPECT_EQ(leftProbe->Count("CollisionEnter:ball"), 1);
  ExpectNear(left->transform().position(), {0, 1, 0}, 1e-4f);
  ASSERT_GT(ball->transform().position().y, 1.9f);  // held up by the frozen box

  left->SetConstraints(RigidbodyConstraints::None);
  left->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  Steps(5);
  EXPECT_EQ(leftProbe->Count("CollisionEnter:right"), 1);
  EXPECT_LT(left->transform().position().x, 0.05f);  // stopped by the frozen one
}

}  // namespace
}  // namespace test
