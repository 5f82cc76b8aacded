// Rays cast one after another skip the scans of the scene when nothing
// changed between them. Each change that can alter what a ray meets must
// still reach the next ray, without a step in between.
#include "physics_fixture.h"

#include <functional>

namespace test {
namespace {

// Casts a ray at a box, changes the scene and casts again with no step between, so the second
// answer shows whether the query itself takes the change in. The first test runs a table of
// changes, builds a new wall for each row and compares the hit distance before and after. The
// second lets a trigger ride on a moving body and casts after each step, against the place the
// transform reports.
class QuerySyncTest : public PhysicsTest {};

// Bit 9 is the layer the walls are put on. Bit 13 holds no wall until a row moves one there, so a
// kGroundMask ray runs a query without hitting the wall.
constexpr uint32_t kObstacleMask = 1u << 9;
constexpr uint32_t kGroundMask = 1u << 13;

struct Change {
  const char* name;
  std::function<void(GameObject& wall)> apply;
  float distanceAfter;  // along +z from the origin; negative: the ray misses
};

TEST_F(QuerySyncTest, EachChangeBetweenTwoRaysIsSeenByTheSecond) {
  // The unit box at z 5 has its near face at 4.5, and the distances follow from that: at z 8 the
  // face is at 7.5, with the parent at z 2 it is at 7 - 0.5 = 6.5, and a depth of 3 brings it to 5
  // - 1.5 = 3.5.
  const Change changes[] = {
      {"moved", [](GameObject& w) { w.transform().SetPosition({0, 0, 8}); }, 7.5f},
      {"moved through its parent", [](GameObject& w) { w.transform().parent()->SetPosition({0, 0, 2}); }, 6.5f},
      {"resized", [](GameObject& w) { w.GetComponent<BoxCollider>()->SetSize({1, 1, 3}); }, 3.5f},
      {"scaled", [](GameObject& w) { w.transform().SetLocalScale({1, 1, 5}); }, 2.5f},
      {"moved to a layer the ray ignores", [](GameObject& w) { w.SetLayer(13); }, -1.0f},
      {"made a trigger", [](GameObject& w) { w.GetComponent<BoxCollider>()->SetIsTrigger(true); }, -1.0f},
      {"collider disabled", [](GameObject& w) { w.GetComponent<BoxCollider>()->SetEnabled(false); }, -1.0f},
      {"deactivated", [](GameObject& w) { w.SetActive(false); }, -1.0f},
      {"destroyed at once", [](GameObject& w) { w.world().DestroyImmediate(&w); }, -1.0f},
      {"given a body that sleeps", [](GameObject& w) { w.AddComponent<Rigidbody>()->Sleep(); }, 4.5f},
      // A ray on other layers leaves the move for later; it must not be lost.
      {"moved, with a ray on another layer between", [](GameObject& w) {
         w.transform().SetPosition({0, 0, 8});
         Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, kGroundMask);
       }, 7.5f},
      {"given a kinematic body, then moved, with rays on another layer between", [](GameObject& w) {
         w.AddComponent<Rigidbody>()->SetIsKinematic(true);
         Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, kGroundMask);
         w.transform().SetPosition({0, 0, 8});
         Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, kGroundMask);
       }, 7.5f},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    GameObject* holder = Object("holder", {0, 0, 0});
    GameObject* wall = Object("wall", {0, 0, 5}, &holder->transform());
    wall->SetLayer(9);
    wall->AddComponent<BoxCollider>();
    Steps(1);
    const auto cast = [&](RaycastHit& hit) {
      return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, kObstacleMask, QueryTriggerInteraction::Ignore);
    };
    RaycastHit hit;
    ASSERT_TRUE(cast(hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(cast(hit));  // a second ray with nothing changed
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // This call may destroy the wall, so nothing below may use the pointer; the clean-up goes
    // through holder.
    change.apply(*wall);
    const bool found = cast(hit);
    if (change.distanceAfter < 0.0f) {
      EXPECT_FALSE(found);
    } else {
      ASSERT_TRUE(found);
      EXPECT_NEAR(hit.distance, change.distanceAfter, 1e-3f);
    }
    world().DestroyImmediate(holder);
    Steps(1);
  }
}

TEST_F(QuerySyncTest, ATriggerFollowsItsBodyBetweenStepsForRaysThatHitTriggers) {
  Rigidbody* carrier = BodyBox("carrier", {0, 0, 5});
  Float(carrier);
  GameObject* sensor = Object("sensor", {0, 0, 5}, &carrier->transform());
  sensor->AddComponent<SphereCollider>()->SetIsTrigger(true);
  sensor->GetComponent<SphereCollider>()->SetRadius(0.5f);
  // Smaller than the sensor: the box's face is 0.1 before the shared centre and the sphere's 0.5,
  // so the ray meets the trigger first.
  carrier->GetComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
  carrier->SetVelocity({0, 0, 10});
  Steps(1);
  for (int i = 0; i < 5; ++i) {
    // At speed 10 a 0.02 s step carries the body about 0.2, far over the 1e-3 tolerance, so a
    // sphere left at its old place fails the check.
    const float centre = carrier->transform().position().z;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, sensor->GetComponent<SphereCollider>());
    EXPECT_NEAR(hit.distance, centre - 0.5f, 1e-3f);
    Steps(1);
  }
}

}  // namespace
}  // namespace test
