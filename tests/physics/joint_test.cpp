// Joints: fixed joints dragged by their anchors, character joints that hold
// and let go, and joined bodies that ignore each other.
#include "physics_fixture.h"

#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace test {
namespace {

using JointTest = PhysicsTest;

TEST_F(JointTest, MovingTheConnectedAnchorSlidesTheBodyAlong) {
  Rigidbody* tip = BodyBox("tip", {0, 2, 0}, {0.2f, 0.2f, 0.2f});
  tip->SetIsKinematic(true);
  Rigidbody* limb = BodySphere("limb", {0, 2, 1}, 0.3f);
  Steps(1);
  auto* joint = tip->gameObject().AddComponent<FixedJoint>();
  joint->massScale = 100.0f;
  joint->SetConnectedBody(limb);
  ExpectNear(joint->connectedAnchor(), {0, 0, -1}, 0.01f);  // where the tip is, in the limb's frame
  joint->SetAutoConfigureConnectedAnchor(false);
  const Vec3 u{0, 0, 1};
  const float step = kStep * 3.0f;
  for (int i = 0; i < 20; ++i) {
    const Vec3 local = glm::inverse(limb->transform().rotation()) * -u;
    joint->SetConnectedAnchor(joint->connectedAnchor() + local * step);
    Steps(1);
  }
  ExpectNear(limb->transform().position(), {0, 2, 1 + 20 * step}, 0.05f);
  // The tip held the limb against gravity all along.
  EXPECT_LT(glm::length(limb->velocity() - u * (step / kStep)), 1.0f);
}

TEST_F(JointTest, AFixedJointFollowsAMovingKinematicBody) {
  Rigidbody* carrier = BodyBox("carrier", {0, 3, 0});
  carrier->SetIsKinematic(true);
  Rigidbody* load = BodyBox("load", {0, 1.5f, 0}, {0.5f, 0.5f, 0.5f});
  auto* joint = load->gameObject().AddComponent<FixedJoint>();
  joint->SetConnectedBody(carrier);
  Steps(1);
  Vec3 p = carrier->transform().position();
  for (int i = 0; i < 50; ++i) {
    p.x += 3.0f * kStep;
    carrier->MovePosition(p);
    Steps(1);
  }
  ExpectNear(load->transform().position(), p + Vec3(0, -1.5f, 0), 0.1f);
  EXPECT_LT(Angle(load->transform().rotation(), kIdentity), 3.0f);
}

TEST_F(JointTest, DestroyingACharacterJointLetsTheLimbFall) {
  Rigidbody* torso = BodyBox("torso", {0, 5, 0});
  torso->SetIsKinematic(true);
  GameObject* arm = Object("arm", {0, 3.9f, 0});
  auto* capsule = arm->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.15f);
  capsule->SetHeight(1.0f);
  auto* limb = arm->AddComponent<Rigidbody>();
  auto* joint = arm->AddComponent<CharacterJoint>();
  joint->SetAnchor({0, 0.6f, 0});
  joint->SetConnectedBody(torso);
  Steps(50);
  EXPECT_NEAR(limb->transform().position().y, 3.9f, 0.1f);
  world().Destroy(joint);
  Steps(50);
  EXPECT_LT(limb->transform().position().y, 0.0f);
  EXPECT_EQ(physics().jointCount(), 0u);
}

TEST_F(JointTest, CharacterJointLimitsHoldASwing) {
  Rigidbody* torso = BodyBox("torso", {0, 5, 0});
  torso->SetIsKinematic(true);
  GameObject* arm = Object("arm", {1.1f, 5, 0});
  auto* capsule = arm->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.15f);
  capsule->SetHeight(1.0f);
  capsule->SetDirection(CapsuleCollider::kX);
  arm->AddComponent<Rigidbody>();
  auto* joint = arm->AddComponent<CharacterJoint>();
  joint->SetAnchor({-0.6f, 0, 0});
  joint->SetAxis({1, 0, 0});
  joint->SetSwingAxis({0, 0, 1});
  joint->SetSwing1Limit({30, 0, 0});
  joint->SetSwing2Limit({30, 0, 0});
  joint->SetConnectedBody(torso);
  Steps(100);
  // Held out sideways, it may droop by the swing limit only.
  const Vec3 along = arm->transform().right();
  const float droop = Angle(along, {1, 0, 0});
  EXPECT_GT(droop, 15.0f);
  EXPECT_LT(droop, 40.0f);
}

TEST_F(JointTest, JoinedBodiesDoNotCollideUntilTheJointGoes) {
  Rigidbody* a = BodyBox("a", {0, 0, 0});
  Rigidbody* b = BodyBox("b", {0.8f, 0, 0});
  Float(a);
  Float(b);
  auto* probe = a->gameObject().AddComponent<ContactProbe>();
  auto* joint = b->gameObject().AddComponent<CharacterJoint>();
  joint->SetAnchor({-0.4f, 0, 0});
  joint->SetConnectedBody(a);
  Steps(20);
  EXPECT_EQ(probe->Count("CollisionEnter:b"), 0);
  EXPECT_NEAR(b->transform().position().x - a->transform().position().x, 0.8f, 0.02f);
  world().DestroyImmediate(joint);
  Steps(20);
  EXPECT_EQ(probe->Count("CollisionEnter:b"), 1);
  EXPECT_GT(b->transform().position().x - a->transform().position().x, 0.95f);  // pushed apart
}

TEST_F(JointTest, ALimbWhoseConnectedBodyIsDestroyedIsHeldWhereItIs) {
  Rigidbody* torso = BodyBox("torso", {0, 5, 0});
  torso->SetIsKinematic(true);
  Rigidbody* limb = BodyBox("limb", {0, 3.8f, 0}, {0.3f, 1.0f, 0.3f});
  auto* joint = limb->gameObject().AddComponent<FixedJoint>();
  joint->SetAnchor({0, 0.7f, 0});
  joint->SetConnectedBody(torso);
  Steps(10);
  const Vec3 before = limb->transform().position();
  world().DestroyImmediate(&torso->gameObject());
  Steps(20);
  ExpectNear(limb->transform().position(), before, 0.05f);
  EXPECT_EQ(joint->connectedBody(), nullptr);
}

TEST_F(JointTest, AJointWithoutABodyWarnsAndDoesNothing) {
  engine::log::Capture capture;
  GameObject* lonely = Object("lonely", {0, 0, 0});
  lonely->AddComponent<FixedJoint>();
  Steps(3);
  EXPECT_TRUE(capture.Contains("has no rigid body"));
}

TEST_F(JointTest, AJointBreaksAboveItsBreakForce) {
  for (float massScale : {1.0f, 100.0f}) {
    driver.ResetWorld();
    SCOPED_TRACE(massScale);
    Rigidbody* hook = BodyBox("hook", {0, 5, 0});
    hook->SetIsKinematic(true);
    Rigidbody* weight = BodyBox("weight", {0, 3.5f, 0}, Vec3(1.0f), 10.0f);
    auto* joint = weight->gameObject().AddComponent<FixedJoint>();
    joint->massScale = massScale;
    joint->SetConnectedBody(hook);
    joint->SetBreakForce(500.0f);  // 10 kg hangs on ~100 N
    const Ref<FixedJoint> ref(joint);
    Steps(20);
    EXPECT_TRUE(ref);
    EXPECT_NEAR(weight->transform().position().y, 3.5f, 0.01f);
    weight->AddForce({0, -2000, 0}, ForceMode::Impulse);
    Steps(3);
    EXPECT_FALSE(ref);
    Steps(25);
    EXPECT_LT(weight->transform().position().y, 0.0f);
  }
}

struct PinCase {
  float massScale;
  float connectedMassScale;
  float worstDeviation;  // of the light body from its anchor, in metres: at least (unscaled) or at most
};

// A light body (50 g) pinned to the free end of a heavy swinging bar (40 kg),
// with a 20 kg weight hanging from the light body: the iterative solver cannot
// settle a mass ratio like that, and the light body shakes about its anchor.
TEST_F(JointTest, AMassScaleHoldsALightBodyPinnedToAHeavyOneStill) {
  const PinCase cases[] = {
      {1.0f, 1.0f, 1e-3f},    // shakes by a millimetre and more
      {100.0f, 1.0f, 1e-4f},  // still to a tenth of a millimetre
      {1.0f, 0.01f, 1e-4f},   // the same ratio from the heavy side
  };
  for (const PinCase& c : cases) {
    driver.ResetWorld();
    SCOPED_TRACE(testing::Message() << c.massScale << " / " << c.connectedMassScale);
    Rigidbody* bar = BodyBox("bar", {0, 3, 0}, {1.0f, 0.2f, 0.2f}, 40.0f);
    bar->gameObject().AddComponent<CharacterJoint>()->SetAnchor({-0.5f, 0, 0});  // held at one end
    Rigidbody* light = BodySphere("light", {0.6f, 3, 0}, 0.1f, 0.05f);
    auto* pin = light->gameObject().AddComponent<FixedJoint>();
    pin->massScale = c.massScale;
    pin->connectedMassScale = c.connectedMassScale;
    pin->SetConnectedBody(bar);
    Rigidbody* weight = BodyBox("weight", {0.6f, 2.5f, 0}, Vec3(0.3f), 20.0f);
    auto* rope = weight->gameObject().AddComponent<CharacterJoint>();
    rope->SetAnchor({0, 0.4f, 0});
    rope->SetConnectedBody(light);
    Steps(1);
    const Vec3 anchorOnBar = bar->transform().InverseTransformPoint(light->transform().position());
    float worst = 0.0f;
    for (int i = 0; i < 200; ++i) {  // four seconds of swinging
      Steps(1);
      const Vec3 anchor = bar->transform().TransformPoint(anchorOnBar);
      if (i >= 20) worst = std::max(worst, glm::length(light->transform().position() - anchor));
    }
    if (c.massScale == 1.0f && c.connectedMassScale == 1.0f)
      EXPECT_GT(worst, c.worstDeviation);
    else
      EXPECT_LT(worst, c.worstDeviation);
    EXPECT_LT(bar->transform().position().y, 2.9f);  // it did swing down
  }
}

TEST_F(JointTest, MassScalesSetByCodeOrFromAFileTakeEffect) {
  Rigidbody* hook = BodyBox("hook", {0, 5, 0});
  hook->SetIsKinematic(true);
  Rigidbody* light = BodySphere("light", {0, 4, 0}, 0.1f, 0.05f);
  auto* pin = light->gameObject().AddComponent<FixedJoint>();
  pin->SetConnectedBody(hook);
  Steps(5);
  pin->massScale = 100.0f;  // taken up at the next step
  Steps(5);
  EXPECT_NEAR(light->transform().position().y, 4.0f, 1e-3f);
  pin->massScale = -2.0f;
  pin->connectedMassScale = std::nanf("");
  pin->OnValidate();  // as after loading
  EXPECT_EQ(pin->massScale, 1.0f);
  EXPECT_EQ(pin->connectedMassScale, 1.0f);
  Steps(5);
  EXPECT_NEAR(light->transform().position().y, 4.0f, 1e-3f);
}

}  // namespace
}  // namespace test
