// Capsule-box and sphere-box contacts: the pair's own algorithm, driven
// through a Bullet dispatcher it is registered with, against contacts worked
// out by hand; and capsules resting on boxes in the engine's world.
#include "engine/physics/capsule_box_collision.h"
#include "physics_fixture.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace test {
namespace {

using engine::physics_detail::CapsuleBoxCollision;

// The box of every case: 2 x 1 x 1.5 with the engine's margin, turned and
// moved off the origin so that the capsule really is met in the box's frame.
const btVector3 kHalf(1.0f, 0.5f, 0.75f);
const btTransform kBoxPose(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(1, 2, 3));
constexpr float kRadius = 0.2f;
constexpr float kHalfHeight = 0.5f;  // of the segment
const float kDiagonal = 1.0f / std::sqrt(2.0f);
const float kCube = 1.0f / std::sqrt(3.0f);

std::unique_ptr<btCollisionShape> Capsule(int axis) {
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(kRadius, 2 * kHalfHeight);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(kRadius, 2 * kHalfHeight);
  return std::make_unique<btCapsuleShape>(kRadius, 2 * kHalfHeight);
}

btVector3 Unit(int axis) {
  btVector3 v(0, 0, 0);
  v[axis] = 1;
  return v;
}

// A contact as the box sees it, in the box's frame.
struct Expected {
  btVector3 onBox;
  btVector3 normal;  // out of the box, towards the capsule
  float distance;    // negative while overlapping
};

// A capsule pose in the box's frame: its centre and the direction its axis points.
struct Case {
  const char* name;
  int axis;  // the capsule shape's own axis: 0 X, 1 Y, 2 Z
  btVector3 centre;
  btVector3 along;
  std::vector<Expected> contacts;
};

// Surfaces 1 cm into each other, or 5 mm apart (within the manifold's
// threshold, about 1.5 cm for this pair), or 5 cm apart (beyond it).
constexpr float kSink = 0.01f;
const float kEdgeOffset = (kRadius - kSink) * kDiagonal;
const btVector3 kUp(0, 1, 0);

const std::vector<Case> kCases = {
    {"UprightOnTheTopFace", 1, {0.3f, 0.5f + kHalfHeight + kRadius - kSink, 0.1f}, kUp,
     {{{0.3f, 0.5f, 0.1f}, kUp, -kSink}}},
    {"UprightJustAboveWithinTheThreshold", 1, {0.3f, 0.5f + kHalfHeight + kRadius + 0.005f, 0.1f}, kUp,
     {{{0.3f, 0.5f, 0.1f}, kUp, 0.005f}}},
    {"UprightBeyondTheThreshold", 1, {0.3f, 0.5f + kHalfHeight + kRadius + 0.05f, 0.1f}, kUp, {}},
    // Lying flat, each capsule axis turned to lie along the box's x: both ends rest.
    {"FlatOnTheTopFaceAlongItsOwnAxisX", 0, {0.2f, 0.5f + kRadius - kSink, 0}, {1, 0, 0},
     {{{-0.3f, 0.5f, 0}, kUp, -kSink}, {{0.7f, 0.5f, 0}, kUp, -kSink}}},
    {"FlatOnTheTopFaceAlongItsOwnAxisY", 1, {0.2f, 0.5f + kRadius - kSink, 0}, {1, 0, 0},
     {{{-0.3f, 0.5f, 0}, kUp, -kSink}, {{0.7f, 0.5f, 0}, kUp, -kSink}}},
    {"FlatOnTheTopFaceAlongItsOwnAxisZ", 2, {0.2f, 0.5f + kRadius - kSink, 0}, {-1, 0, 0},
     {{{-0.3f, 0.5f, 0}, kUp, -kSink}, {{0.7f, 0.5f, 0}, kUp, -kSink}}},
    // Hanging over the face's edge: the second point is where the face ends.
    {"FlatOverhangingTheFaceEnd", 2, {0, 0.5f + kRadius - kSink, 0.6f}, {0, 0, 1},
     {{{0, 0.5f, 0.1f}, kUp, -kSink}, {{0, 0.5f, 0.75f}, kUp, -kSink}}},
    {"FlatOverhangingTheFaceEndTheOtherWayRound", 2, {0, 0.5f + kRadius - kSink, 0.6f}, {0, 0, -1},
     {{{0, 0.5f, 0.1f}, kUp, -kSink}, {{0, 0.5f, 0.75f}, kUp, -kSink}}},
    {"AgainstASideFace", 1, {-1 - kRadius + kSink, 0.1f, 0.1f}, {0, 0, 1},
     {{{-1, 0.1f, -0.4f}, {-1, 0, 0}, -kSink}, {{-1, 0.1f, 0.6f}, {-1, 0, 0}, -kSink}}},
    {"TiltedOnTheTopFaceTouchingWithOneEnd", 0, {0.2f, 0.5f + kRadius - kSink + 0.25f, 0},
     btVector3(std::sqrt(0.75f), -0.5f, 0),  // 30 degrees down: the end at +x is the low one
     {{{0.2f + 0.5f * std::sqrt(0.75f), 0.5f, 0}, kUp, -kSink}}},
    // Across the edge between the top and the +x face, at right angles to it.
    {"AcrossAnEdge", 0, {1 + kEdgeOffset, 0.5f + kEdgeOffset, 0}, {kDiagonal, -kDiagonal, 0},
     {{{1, 0.5f, 0}, {kDiagonal, kDiagonal, 0}, -kSink}}},
    // Along that edge: held at both ends like one lying on a face.
    {"AlongAnEdge", 2, {1 + kEdgeOffset, 0.5f + kEdgeOffset, 0.1f}, {0, 0, 1},
     {{{1, 0.5f, -0.4f}, {kDiagonal, kDiagonal, 0}, -kSink}, {{1, 0.5f, 0.6f}, {kDiagonal, kDiagonal, 0}, -kSink}}},
    {"EndOnACorner", 1,
     btVector3(1, 0.5f, 0.75f) + btVector3(kCube, kCube, kCube) * (kHalfHeight + kRadius - kSink),
     {kCube, kCube, kCube},
     {{{1, 0.5f, 0.75f}, {kCube, kCube, kCube}, -kSink}}},
    // The segment's middle inside the box, 0.15 under the top face and far
    // from the others: pushed out through the top, both ends deep.
    {"CentreDeepInside", 0, {0.1f, 0.35f, 0}, {1, 0, 0},
     {{{-0.4f, 0.5f, 0}, kUp, -0.15f - kRadius}, {{0.6f, 0.5f, 0}, kUp, -0.15f - kRadius}}},
    // Upright through the bottom face, its upper end 0.45 inside: the bottom
    // is the shortest way out, and the lower end, outside, is no contact.
    {"StuckUpThroughTheBottom", 1, {0, -0.55f, 0}, kUp, {{{0, -0.5f, 0}, {0, -1, 0}, -0.45f - kRadius}}},
};

const Case& Named(const std::string& name) {
  for (const Case& c : kCases)
    if (c.name == name) return c;
  ADD_FAILURE() << "no case " << name;
  return kCases.front();
}

bool ByPoint(const Expected& a, const Expected& b) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(a.onBox[k] - b.onBox[k]) > 1e-4f) return a.onBox[k] < b.onBox[k];
  return false;
}

// A dispatcher with the algorithm registered, and the one algorithm it picked
// for a pair, kept from call to call (so is its manifold) until Forget.
class Dispatch {
 public:
  Dispatch() { CapsuleBoxCollision::Register(dispatcher_); }
  ~Dispatch() { Forget(); }

  // The contacts of the pair in the manifolds, in the box's frame, normals out of the box.
  std::vector<Expected> Collide(const btCollisionObjectWrapper& body0, const btCollisionObjectWrapper& body1,
                                const btCollisionObject& box) {
    if (!algorithm_) algorithm_ = dispatcher_.findAlgorithm(&body0, &body1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&body0, &body1);
    algorithm_->processCollision(&body0, &body1, btDispatcherInfo(), &result);
    btManifoldArray manifolds;
    algorithm_->getAllContactManifolds(manifolds);
    std::vector<Expected> out;
    for (int m = 0; m < manifolds.size(); ++m) {
      const btPersistentManifold& manifold = *manifolds[m];
      threshold = manifold.getContactBreakingThreshold();
      const bool boxIsB = manifold.getBody1() == &box;
      for (int i = 0; i < manifold.getNumContacts(); ++i) {
        const btManifoldPoint& p = manifold.getContactPoint(i);
        const btVector3 normal = boxIsB ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
        const btVector3 onBox = boxIsB ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
        out.push_back({kBoxPose.invXform(onBox), kBoxPose.getBasis().transpose() * normal, p.getDistance()});
      }
    }
    std::sort(out.begin(), out.end(), ByPoint);
    return out;
  }

  void Forget() {
    if (!algorithm_) return;
    algorithm_->~btCollisionAlgorithm();
    dispatcher_.freeCollisionAlgorithm(algorithm_);
    algorithm_ = nullptr;
  }

  bool PickedOwnAlgorithm() const { return dynamic_cast<CapsuleBoxCollision*>(algorithm_) != nullptr; }
  float threshold = 0;

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btCollisionAlgorithm* algorithm_ = nullptr;
};

// The box and a capsule of the case's axis (or another round shape), the
// object's shape standing for it (itself or a compound holding it).
struct Scene {
  explicit Scene(int axis) : Scene(Capsule(axis)) {}
  explicit Scene(std::unique_ptr<btCollisionShape> round) : capsuleShape(std::move(round)) {
    boxShape.setMargin(0.04f);  // as the engine gives a box this size
    box.setCollisionShape(&boxShape);
    box.setWorldTransform(kBoxPose);
    capsule.setCollisionShape(capsuleShape.get());
  }

  std::vector<Expected> Collide(Dispatch& dispatch, const btTransform& pose, bool boxFirst) {
    capsule.setWorldTransform(pose);
    btCollisionObjectWrapper capsuleWrap(nullptr, capsule.getCollisionShape(), &capsule, pose, -1, -1);
    btCollisionObjectWrapper boxWrap(nullptr, &boxShape, &box, kBoxPose, -1, -1);
    return boxFirst ? dispatch.Collide(boxWrap, capsuleWrap, box) : dispatch.Collide(capsuleWrap, boxWrap, box);
  }

  btBoxShape boxShape{kHalf};
  btCollisionObject box;
  std::unique_ptr<btCollisionShape> capsuleShape;
  btCollisionObject capsule;
};

btTransform PoseInWorld(const Case& c) {
  const btQuaternion turn = shortestArcQuat(Unit(c.axis), c.along.normalized());
  return kBoxPose * btTransform(turn, c.centre);
}

void ExpectContacts(const std::vector<Expected>& actual, std::vector<Expected> expected) {
  ASSERT_EQ(actual.size(), expected.size());
  std::sort(expected.begin(), expected.end(), ByPoint);
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("contact " + std::to_string(i));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(actual[i].onBox[k], expected[i].onBox[k], 2e-4f) << "point, axis " << k;
      EXPECT_NEAR(actual[i].normal[k], expected[i].normal[k], 2e-4f) << "normal, axis " << k;
    }
    EXPECT_NEAR(actual[i].distance, expected[i].distance, 2e-4f);
  }
}

TEST(CapsuleBoxCollision, EveryPoseGivesTheHandWorkedContactsInEitherOrder) {
  Dispatch dispatch;
  for (const Case& c : kCases) {
    Scene scene(c.axis);
    for (bool boxFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (boxFirst ? ", box first" : ", capsule first"));
      const std::vector<Expected> found = scene.Collide(dispatch, PoseInWorld(c), boxFirst);
      EXPECT_TRUE(dispatch.PickedOwnAlgorithm());
      ExpectContacts(found, c.contacts);
      dispatch.Forget();  // while its objects are still there
    }
  }
  // The "within" and "beyond" cases mean what they say only for this threshold.
  EXPECT_GT(dispatch.threshold, 0.005f);
  EXPECT_LT(dispatch.threshold, 0.05f);
}

// A sphere meets the box as a capsule of no length would: one contact, at the
// face, edge or corner it is nearest, or pushed out through the nearest face
// when its centre is inside.
TEST(CapsuleBoxCollision, ASphereGetsTheContactOfACapsuleOfNoLength) {
  struct SphereCase {
    const char* name;
    btVector3 centre;  // in the box's frame
    std::vector<Expected> contacts;
  };
  const btVector3 corner(1, 0.5f, 0.75f), outOfCorner(kCube, kCube, kCube);
  const std::vector<SphereCase> cases = {
      {"OnTheTopFace", {0.3f, 0.5f + kRadius - kSink, 0.1f}, {{{0.3f, 0.5f, 0.1f}, kUp, -kSink}}},
      {"JustAboveWithinTheThreshold", {0.3f, 0.5f + kRadius + 0.005f, 0.1f}, {{{0.3f, 0.5f, 0.1f}, kUp, 0.005f}}},
      {"BeyondTheThreshold", {0.3f, 0.5f + kRadius + 0.05f, 0.1f}, {}},
      {"OnAnEdge", {1 + kEdgeOffset, 0.5f + kEdgeOffset, 0}, {{{1, 0.5f, 0}, {kDiagonal, kDiagonal, 0}, -kSink}}},
      {"OnACorner", corner + outOfCorner * (kRadius - kSink), {{corner, outOfCorner, -kSink}}},
      {"CentreInsideUnderTheTopFace", {0.1f, 0.35f, 0}, {{{0.1f, 0.5f, 0}, kUp, -0.15f - kRadius}}},
  };
  Dispatch dispatch;
  for (const SphereCase& c : cases) {
    Scene scene(std::make_unique<btSphereShape>(kRadius));
    for (bool boxFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (boxFirst ? ", box first" : ", sphere first"));
      const btTransform pose = kBoxPose * btTransform(btQuaternion::getIdentity(), c.centre);
      const std::vector<Expected> found = scene.Collide(dispatch, pose, boxFirst);
      EXPECT_TRUE(dispatch.PickedOwnAlgorithm());
      ExpectContacts(found, c.contacts);
      dispatch.Forget();
    }
  }
}

// The manifold lasts from step to step: lifted clear, the capsule's old
// contacts go, and set down again it has its two once more, not four.
TEST(CapsuleBoxCollision, TheManifoldDropsContactsLeftBehind) {
  const Case& flat = Named("FlatOnTheTopFaceAlongItsOwnAxisX");
  Scene scene(flat.axis);
  Dispatch dispatch;  // gone before the objects its manifold names
  btTransform lifted = PoseInWorld(flat);
  lifted.getOrigin() += kBoxPose.getBasis() * btVector3(0, 0.3f, 0);
  ASSERT_EQ(scene.Collide(dispatch, PoseInWorld(flat), false).size(), 2u);
  EXPECT_TRUE(scene.Collide(dispatch, lifted, false).empty());
  btTransform shifted = PoseInWorld(flat);
  shifted.getOrigin() += kBoxPose.getBasis() * btVector3(0, 0, 0.2f);
  ASSERT_EQ(scene.Collide(dispatch, PoseInWorld(flat), false).size(), 2u);
  // Slid sideways by far more than the manifold's reach: the old points are
  // replaced rather than kept beside the new ones.
  EXPECT_EQ(scene.Collide(dispatch, shifted, false).size(), 2u);
}

// A compound's children go through the dispatcher one by one: a capsule
// inside a compound meets the box through this algorithm too.
TEST(CapsuleBoxCollision, ACapsuleInsideACompoundGetsTheSameContacts) {
  const Case& flat = Named("FlatOnTheTopFaceAlongItsOwnAxisX");
  Scene scene(flat.axis);
  // The compound's own pose and the child's offset make up the case's pose.
  const btTransform childOffset(btQuaternion(btVector3(1, 0, 0), 0.4f), btVector3(0.1f, -0.2f, 0.3f));
  btCompoundShape compound;
  compound.addChildShape(childOffset, scene.capsuleShape.get());
  scene.capsule.setCollisionShape(&compound);
  for (bool boxFirst : {false, true}) {
    SCOPED_TRACE(boxFirst ? "box first" : "compound first");
    Dispatch dispatch;
    ExpectContacts(scene.Collide(dispatch, PoseInWorld(flat) * childOffset.inverse(), boxFirst), flat.contacts);
  }
}

// --- in the engine's world ---

using CapsuleRestTest = PhysicsTest;

class ContactCounter : public Behaviour {
  ENGINE_COMPONENT(ContactCounter)
 public:
  size_t firstTouch = 0;  // points on the step it first touched
  size_t last = 0;
  void OnCollisionEnter(const Collision& c) override { firstTouch = last = c.contactCount(); }
  void OnCollisionStay(const Collision& c) override { last = c.contactCount(); }
};

// Dropped lying down, one capsule of each direction turned to lie along the
// world's x: each is held at both ends from the first touch and comes to rest
// level, where it fell, without rolling away.
TEST_F(CapsuleRestTest, ACapsuleDroppedFlatOnABoxRestsLevelOnTwoPoints) {
  struct Drop {
    int direction;
    Vec3 euler;  // turns the capsule's direction to the world's x
  };
  const Drop drops[] = {{CapsuleCollider::kX, {0, 0, 0}}, {CapsuleCollider::kY, {0, 0, 90}},
                        {CapsuleCollider::kZ, {0, 90, 0}}};
  StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
  std::vector<GameObject*> limbs;
  for (const Drop& drop : drops) {
    GameObject* limb = Object("Limb", {1, 0.3f, 2.0f * static_cast<float>(limbs.size())});
    limb->transform().SetRotation(Euler(drop.euler.x, drop.euler.y, drop.euler.z));
    auto* cap = limb->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.08f);
    cap->SetHeight(0.6f);
    cap->SetDirection(drop.direction);
    limb->AddComponent<Rigidbody>();
    limb->AddComponent<ContactCounter>();
    limbs.push_back(limb);
  }
  Steps(100);
  for (size_t i = 0; i < limbs.size(); ++i) {
    SCOPED_TRACE("direction " + std::to_string(drops[i].direction));
    const GameObject& limb = *limbs[i];
    EXPECT_EQ(limb.GetComponent<ContactCounter>()->firstTouch, 2u);
    EXPECT_EQ(limb.GetComponent<ContactCounter>()->last, 2u);
    const int d = drops[i].direction;
    const Vec3 axis = limb.transform().rotation() * Vec3(d == 0, d == 1, d == 2);
    EXPECT_NEAR(std::abs(axis.x), 1.0f, 1e-3f) << "no longer level along x";
    ExpectNear(limb.transform().position(), {1, 0.08f, 2.0f * static_cast<float>(i)}, 0.01f);
    EXPECT_LT(glm::length(limb.GetComponent<Rigidbody>()->angularVelocity()), 0.05f);
  }
}

}  // namespace
}  // namespace test
