// Rigid bodies: force modes, drag, moves, freeze flags, the spin cap, point velocity.
#include "physics_fixture.h"

#include <algorithm>
#include <cmath>

namespace test {
namespace {

using RigidbodyTest = PhysicsTest;

struct ModeCase {
  ForceMode mode;
  float expectedSpeed;  // after one 0.02 s step, for 10 units on a 2 kg body
};

TEST_F(RigidbodyTest, EachForceModeMovesATwoKilogramBodyAsDocumented) {
  const ModeCase cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * kStep},  // spread over the step, divided by mass
      {ForceMode::Acceleration, 10.0f * kStep},  // spread over the step, mass ignored
      {ForceMode::Impulse, 10.0f / 2.0f},        // at once, divided by mass
      {ForceMode::VelocityChange, 10.0f},        // at once, mass ignored
  };
  for (const ModeCase& c : cases) {
    driver.ResetWorld();
    Rigidbody* rb = BodyBox("body", {0, 0, 0}, Vec3(1.0f), 2.0f);
    Float(rb);
    Steps(1);
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    SCOPED_TRACE(static_cast<int>(c.mode));
    ExpectNear(rb->velocity(), {c.expectedSpeed, 0, 0}, 1e-4f);
    // Semi-implicit: the step moves by the new velocity.
    EXPECT_NEAR(rb->transform().position().x, c.expectedSpeed * kStep, 1e-5f);
  }
}

TEST_F(RigidbodyTest, EachTorqueModeSpinsASphereByItsInertia) {
  // Solid sphere of 2 kg and radius 0.5: I = 2/5 m r^2 = 0.2.
  const ModeCase cases[] = {
      {ForceMode::Force, 1.0f / 0.2f * kStep},
      {ForceMode::Acceleration, 1.0f * kStep},
      {ForceMode::Impulse, 1.0f / 0.2f},
      {ForceMode::VelocityChange, 1.0f},
  };
  for (const ModeCase& c : cases) {
    driver.ResetWorld();
    Rigidbody* rb = BodySphere("ball", {0, 0, 0}, 0.5f, 2.0f);
    Float(rb);
    Steps(1);
    rb->AddTorque({0, 1, 0}, c.mode);
    Steps(1);
    SCOPED_TRACE(static_cast<int>(c.mode));
    ExpectNear(rb->angularVelocity(), {0, c.expectedSpeed, 0}, 1e-4f);
  }
}

TEST_F(RigidbodyTest, ForcesLastOneStepAndKinematicBodiesIgnoreThem) {
  Rigidbody* rb = BodyBox("body", {0, 0, 0}, Vec3(1.0f), 2.0f);
  Float(rb);
  Rigidbody* kin = BodyBox("kinematic", {5, 0, 0});
  kin->SetIsKinematic(true);
  Steps(1);
  rb->AddForce({10, 0, 0});
  kin->AddForce({10, 0, 0}, ForceMode::VelocityChange);
  Steps(3);
  EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f);
  ExpectNear(kin->transform().position(), {5, 0, 0}, 1e-6f);
}

TEST_F(RigidbodyTest, DragDividesVelocityByOnePlusDragTimesStepEachStep) {
  Rigidbody* rb = BodyBox("body", {0, 10, 0});
  rb->SetUseGravity(false);
  rb->SetDrag(2.0f);
  rb->SetAngularDrag(3.0f);
  Steps(1);
  rb->SetVelocity({10, 0, 0});
  rb->SetAngularVelocity({0, 4, 0});
  Steps(5);
  EXPECT_NEAR(rb->velocity().x, 10.0f / std::pow(1.0f + 2.0f * kStep, 5.0f), 1e-4f);
  EXPECT_NEAR(rb->angularVelocity().y, 4.0f / std::pow(1.0f + 3.0f * kStep, 5.0f), 1e-4f);
}

TEST_F(RigidbodyTest, DragAppliesAfterGravitySoCompensationIsExact) {
  Rigidbody* rb = BodySphere("tip", {0, 20, 0});
  rb->SetDrag(5.0f);
  Steps(1);
  // What the lance tip does: ask for v, pre-scaled so that drag lands on v.
  const Vec3 wanted{3, 1, -2};
  const Vec3 g = physics().gravity();
  for (int i = 0; i < 10; ++i) {
    rb->SetVelocity(wanted * (1.0f + rb->drag() * kStep) - g * kStep);
    Steps(1);
    ExpectNear(rb->velocity(), wanted, 1e-4f);
  }
}

TEST_F(RigidbodyTest, MovePositionTakesEffectAtTheNextStep) {
  for (bool kinematic : {true, false}) {
    driver.ResetWorld();
    Rigidbody* rb = BodyBox("mover", {0, 0, 0});
    Float(rb);
    rb->SetIsKinematic(kinematic);
    Steps(1);
    rb->MovePosition({1, 2, 3});
    rb->MoveRotation(Euler(0, 90, 0));
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    ExpectNear(rb->position(), {0, 0, 0}, 1e-6f);  // nothing moves before the step
    Steps(1);
    ExpectNear(rb->transform().position(), {1, 2, 3}, 1e-4f);
    EXPECT_LT(Angle(rb->transform().rotation(), Euler(0, 90, 0)), 0.01f);
  }
}

TEST_F(RigidbodyTest, KinematicMovesPushWhatTheyMeet) {
  for (bool throughTransform : {false, true}) {
    driver.ResetWorld();
    Rigidbody* pusher = BodyBox("pusher", {0, 0, 0});
    pusher->SetIsKinematic(true);
    Rigidbody* ball = BodySphere("ball", {2, 0, 0});
    Float(ball);
    Steps(1);
    Vec3 p{0, 0, 0};
    for (int i = 0; i < 30; ++i) {
      p.x += 5.0f * kStep;
      if (throughTransform)
        pusher->transform().SetPosition(p);
      else
        pusher->MovePosition(p);
      Steps(1);
    }
    SCOPED_TRACE(throughTransform ? "transform" : "MovePosition");
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(pusher->velocity().x, 5.0f, 1e-3f);
    EXPECT_GT(ball->transform().position().x, 3.5f);  // kept ahead of the pusher's face
    EXPECT_GT(ball->velocity().x, 4.0f);
  }
}

// A kinematic child turned by MoveRotation (a steered weapon held by a
// running character) keeps its place under a parent that moves.
TEST_F(RigidbodyTest, AKinematicChildTurnedByMoveRotationGoesWithItsMovingParent) {
  Rigidbody* carrier = BodyBox("carrier", {0, 0, 0});
  carrier->SetIsKinematic(true);
  GameObject* held = Object("held", {0.5f, 1, 0.5f}, &carrier->transform());
  held->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 2});
  auto* child = held->AddComponent<Rigidbody>();
  child->SetIsKinematic(true);
  Steps(1);
  for (int i = 1; i <= 50; ++i) {
    carrier->MovePosition({0, 0, 6.0f * kStep * static_cast<float>(i)});
    child->MoveRotation(Euler(0, static_cast<float>(i), 0));
    Steps(1);
  }
  ExpectNear(carrier->transform().position(), {0, 0, 6}, 1e-4f);
  // At most one step behind its parent, never left where it started.
  ExpectNear(held->transform().position(), {0.5f, 1, 6.5f}, 6.0f * kStep + 1e-3f);
  ExpectNear(child->position(), {0.5f, 1, 6.5f}, 6.0f * kStep + 1e-3f);
  EXPECT_LT(Angle(held->transform().rotation(), Euler(0, 50, 0)), 0.01f);
}

TEST_F(RigidbodyTest, TransformsMovedByCodeTeleportTheBody) {
  Rigidbody* rb = BodyBox("body", {0, 0, 0});
  Float(rb);
  Steps(1);
  rb->SetVelocity({1, 0, 0});
  rb->transform().SetPosition({0, 5, 0});
  Steps(1);
  ExpectNear(rb->transform().position(), {kStep, 5, 0}, 1e-4f);
  ExpectNear(rb->velocity(), {1, 0, 0}, 1e-5f);  // a teleport keeps the velocity
}

struct FreezeCase {
  RigidbodyConstraints flags;
  Vec3 push;
  Vec3 spin;
  Vec3 expectedVelocity;
  Vec3 expectedSpin;
};

TEST_F(RigidbodyTest, FreezeFlagsHoldTheirAxes) {
  using RC = RigidbodyConstraints;
  const FreezeCase cases[] = {
      {RC::FreezePositionY, {1, 1, 1}, {0, 0, 0}, {1, 0, 1}, {0, 0, 0}},
      {RC::FreezePositionX | RC::FreezePositionZ, {1, 1, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}},
      {RC::FreezeRotationY, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, {2, 0, 2}},
      {RC::FreezeAll, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const FreezeCase& c : cases) {
    driver.ResetWorld();
    Rigidbody* rb = BodySphere("ball", {0, 0, 0});
    Float(rb);
    rb->SetConstraints(c.flags);
    Steps(1);
    rb->AddForce(c.push, ForceMode::VelocityChange);
    rb->AddTorque(c.spin, ForceMode::VelocityChange);
    Steps(3);
    SCOPED_TRACE(static_cast<int>(c.flags));
    ExpectNear(rb->velocity(), c.expectedVelocity, 1e-4f);
    ExpectNear(rb->angularVelocity(), c.expectedSpin, 1e-4f);
  }
}

TEST_F(RigidbodyTest, FrozenHeightSurvivesGravity) {
  Rigidbody* rb = BodyBox("hover", {0, 3, 0});
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  Steps(50);
  EXPECT_NEAR(rb->transform().position().y, 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, AngularSpeedIsCappedPerBody) {
  Rigidbody* plain = BodySphere("plain", {0, 0, 0});
  Rigidbody* slow = BodySphere("slow", {5, 0, 0});
  Float(plain);
  Float(slow);
  slow->SetMaxAngularVelocity(7.0f);
  Steps(1);
  EXPECT_FLOAT_EQ(plain->maxAngularVelocity(), 50.0f);
  plain->SetAngularVelocity({0, 300, -200});
  slow->SetAngularVelocity({0, 30, 0});
  Steps(1);
  EXPECT_NEAR(glm::length(plain->angularVelocity()), 50.0f, 1e-3f);
  EXPECT_NEAR(glm::length(slow->angularVelocity()), 7.0f, 1e-4f);
  // The direction of the spin is kept.
  EXPECT_GT(plain->angularVelocity().y, 0.0f);
  EXPECT_LT(plain->angularVelocity().z, 0.0f);
}

TEST_F(RigidbodyTest, TheSpinCapHoldsWhenContactsSpinTheBody) {
  // A plank dropped fast with one end over a ledge: the edge's impulse alone
  // would spin it far past its cap.
  StaticBox("ledge", {0, 0, 0}, Vec3(1.0f));
  Rigidbody* plank = BodyBox("plank", {1.3f, 0.8f, 0}, {2.0f, 0.4f, 0.4f});
  plank->SetMaxAngularVelocity(2.0f);
  plank->SetVelocity({0, -8, 0});
  float fastest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    Steps(1);
    fastest = std::max(fastest, glm::length(plank->angularVelocity()));
  }
  EXPECT_GT(fastest, 1.5f);  // the edge did spin it
  EXPECT_LE(fastest, 2.0f + 1e-3f);
}

TEST_F(RigidbodyTest, PointVelocityAddsTheSpin) {
  Rigidbody* rb = BodySphere("wheel", {0, 0, 0});
  Float(rb);
  Steps(1);
  rb->SetVelocity({1, 0, 0});
  rb->SetAngularVelocity({0, 0, 2});
  // (0, 0, 2) x (0, 1, 0) = (-2, 0, 0)
  ExpectNear(rb->GetPointVelocity({0, 1, 0}), {-1, 0, 0}, 1e-5f);
  ExpectNear(rb->GetPointVelocity({1, 0, 0}), {1, 2, 0}, 1e-5f);
  ExpectNear(rb->GetPointVelocity({0, 0, 0}), {1, 0, 0}, 1e-5f);
}

TEST_F(RigidbodyTest, BadValuesAreRefusedAndTheOldOnesKept) {
  Rigidbody* rb = BodyBox("body", {0, 0, 0}, Vec3(1.0f), 3.0f);
  rb->SetMass(-1.0f);
  rb->SetMass(std::nanf(""));
  EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
  rb->SetDrag(-4.0f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.0f);
  Steps(1);
  rb->SetVelocity({std::nanf(""), 0, 0});
  rb->AddForce({INFINITY, 0, 0});
  Steps(1);
  EXPECT_TRUE(std::isfinite(rb->transform().position().x));
}

TEST_F(RigidbodyTest, SleepingBodiesWakeWhenPushed) {
  Ground();
  Rigidbody* rb = BodyBox("crate", {0, 0.5f, 0});
  Steps(200);
  EXPECT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
  EXPECT_FALSE(rb->IsSleeping());
  Steps(5);
  EXPECT_GT(rb->transform().position().z, 0.1f);
}

// A body put to sleep as it is created (a stacked block, a crate waiting to be
// hit) has not joined the simulation yet: it must still join asleep and hang
// where it was placed, not fall at the first step.
TEST_F(RigidbodyTest, ABodyPutToSleepBeforeItsFirstStepJoinsAsleep) {
  Rigidbody* rb = BodyBox("block", {0, 3.0f, 0});
  rb->Sleep();
  Steps(50);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(rb->transform().position().y, 3.0f, 1e-4f);
  rb->WakeUp();
  Steps(20);
  EXPECT_LT(rb->transform().position().y, 2.8f);
}

TEST_F(RigidbodyTest, CompoundCentreOfMassFollowsTheColliders) {
  GameObject* root = Object("root", {0, 0, 0});
  auto* rb = root->AddComponent<Rigidbody>();
  Float(rb);
  GameObject* a = Object("a", {-1, 0, 0}, &root->transform());
  a->AddComponent<BoxCollider>();
  GameObject* b = Object("b", {3, 0, 0}, &root->transform());
  b->AddComponent<BoxCollider>();
  Steps(1);
  ExpectNear(rb->worldCenterOfMass(), {1, 0, 0}, 1e-4f);
  EXPECT_EQ(a->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
  // A push through the centre of mass does not spin it.
  rb->AddForceAtPosition({0, 10, 0}, {1, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-5f);
  rb->AddForceAtPosition({0, 10, 0}, {3, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_GT(rb->angularVelocity().z, 0.1f);
}

}  // namespace
}  // namespace test
