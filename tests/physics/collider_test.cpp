// Colliders: closest points, compound bodies, ray casts, filtering.
#include "physics_fixture.h"

namespace test {
namespace {

using ColliderTest = PhysicsTest;

// One query per row. expected is the nearest surface point when query lies outside the collider,
// and query itself, unchanged, when it lies inside.
struct ClosestCase {
  const char* what;
  Vec3 query;
  Vec3 expected;
};

TEST_F(ColliderTest, ClosestPointLiesOnTheSurfaceOrIsThePointInside) {
  GameObject* boxObject = Object("box", {0, 0, 0});
  boxObject->transform().SetRotation(Euler(0, 90, 0));
  boxObject->transform().SetLocalScale({1, 1, 2});  // 2 x 2 x 4 before the turn: 4 wide along x after it
  auto* box = boxObject->AddComponent<BoxCollider>();
  box->SetSize({2, 2, 2});
  auto* sphere = Object("sphere", {10, 0, 0})->AddComponent<SphereCollider>();
  sphere->SetRadius(1.0f);
  // The centre is an offset from the object, so the sphere sits at (10, 1, 0) in the world. A
  // query from (10, 5, 0) therefore meets its top at y = 2, not 1.
  sphere->SetCenter({0, 1, 0});
  auto* capsule = Object("capsule", {0, 0, 10})->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.5f);
  // The height includes both caps: 3.0 with radius 0.5 leaves a straight part from y = -1 to 1,
  // and the caps end at y = -1.5 and 1.5.
  capsule->SetHeight(3.0f);

  // After the turn the box reaches 2 along x and 1 along y and z. A query outside is clamped on
  // each axis, so (5, 5, 5) becomes (2, 1, 1); forgetting the rotation would give (1, 1, 2).
  const ClosestCase boxCases[] = {
      {"outside along x", {9, 0, 0}, {2, 0, 0}},
      {"outside a corner", {5, 5, 5}, {2, 1, 1}},
      {"inside", {0.5f, 0.2f, -0.3f}, {0.5f, 0.2f, -0.3f}},
  };
  for (const auto& c : boxCases) {
    SCOPED_TRACE(c.what);
    ExpectNear(box->ClosestPoint(c.query), c.expected, 1e-5f);
  }
  const ClosestCase sphereCases[] = {
      {"above the raised centre", {10, 5, 0}, {10, 2, 0}},
      {"to the side", {13, 1, 0}, {11, 1, 0}},
      {"inside", {10, 1.5f, 0}, {10, 1.5f, 0}},
  };
  for (const auto& c : sphereCases) {
    SCOPED_TRACE(c.what);
    ExpectNear(sphere->ClosestPoint(c.query), c.expected, 1e-5f);
  }
  const ClosestCase capsuleCases[] = {
      {"beside the straight part", {3, 0.5f, 10}, {0.5f, 0.5f, 10}},
      {"beyond the top cap", {0, 9, 10}, {0, 1.5f, 10}},
      {"inside", {0, -1, 10}, {0, -1, 10}},
  };
  for (const auto& c : capsuleCases) {
    SCOPED_TRACE(c.what);
    ExpectNear(capsule->ClosestPoint(c.query), c.expected, 1e-5f);
  }
  // Bounds are aligned to the world axes and extents are half sizes, so the long side of 4 shows
  // up as 2 along x, not along the box's own z.
  const Bounds b = box->bounds();
  ExpectNear(b.extents, {2, 1, 1}, 1e-5f);
}

TEST_F(ColliderTest, ChildCollidersBelongToTheNearestBodyAbove) {
  Ground();
  GameObject* root = Object("root", {0, 3, 0});
  auto* rb = root->AddComponent<Rigidbody>();
  GameObject* leg = Object("leg", {0, 2, 0}, &root->transform());  // 1 m below the root
  auto* legBox = leg->AddComponent<BoxCollider>();
  // Also a child of the root, but with a body of its own, so the search upwards from its box has
  // to stop here and not go on to the root's body.
  GameObject* own = Object("own", {3, 3, 0}, &root->transform());
  auto* ownBody = own->AddComponent<Rigidbody>();
  auto* ownBox = own->AddComponent<BoxCollider>();
  Steps(1);
  EXPECT_EQ(legBox->attachedRigidbody(), rb);
  EXPECT_EQ(ownBox->attachedRigidbody(), ownBody);
  Steps(150);
  // The compound rests on its leg: the root stands one metre above the leg's centre.
  EXPECT_NEAR(root->transform().position().y, 1.5f, 0.05f);
  EXPECT_NEAR(leg->transform().position().y, 0.5f, 0.05f);
}

// Takes a compound apart in two stages, first one of its colliders, then the body itself. The
// sphere on b must stay hittable throughout, first as part of the body and then as a static
// collider.
TEST_F(ColliderTest, PartsLeavingABodyAreSafeAndTheRestFallsBack) {
  GameObject* root = Object("root", {0, 5, 0});
  auto* rb = root->AddComponent<Rigidbody>();
  GameObject* a = Object("a", {0, 5, 2}, &root->transform());
  a->AddComponent<BoxCollider>();
  GameObject* b = Object("b", {0, 5, 4}, &root->transform());
  auto* sphere = b->AddComponent<SphereCollider>();
  Steps(1);
  // Only the collider goes; object a stays under the root. The box stood at z = 2, between the
  // ray's start near z = -1 and the sphere at z = 4, so a stale shape would report the box first.
  world().DestroyImmediate(a->GetComponent<BoxCollider>());
  // Queried before any step: the body's shape is rebuilt without the box.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(b->transform().position() - Vec3(0, 0, 5), {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, sphere);
  world().DestroyImmediate(rb);
  Steps(10);
  EXPECT_EQ(sphere->attachedRigidbody(), nullptr);  // static now: it stays where it was
  // Taken after the body is gone, because the root had been falling until then. Any later movement
  // would mean that something still drives the object.
  const Vec3 where = b->transform().position();
  Steps(20);
  ExpectNear(b->transform().position(), where, 1e-6f);
  ASSERT_TRUE(Physics::Raycast(where - Vec3(0, 0, 5), {0, 0, 1}, hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(ColliderTest, ASphereRadiusChangedAtRunTimeTakesEffect) {
  Ground();
  Rigidbody* ball = BodySphere("ball", {0, 0.5f, 0});
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
  // The ball rests with its centre one radius above the ground at y = 0. The new radius leaves it
  // sunk 1.5 m deep, and the solver has to push it up until the centre stands at 2.
  ball->GetComponent<SphereCollider>()->SetRadius(2.0f);
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 2.0f, 0.05f);
}

TEST_F(ColliderTest, ScalingAnObjectAtRunTimeResizesItsColliders) {
  GameObject* wall = StaticBox("wall", {0, 0, 5}, Vec3(1.0f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // Depth 3 around z = 5 moves the near face from 4.5 to 3.5. No step runs before the next ray, so
  // the query itself must pick up the new scale.
  wall->transform().SetLocalScale({1, 1, 3});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);

  Ground();
  Rigidbody* ball = BodySphere("ball", {3, 0.5f, 0});
  Steps(50);
  // Doubling the scale turns the radius of 0.5 into 1.0, and the resting height follows it. At x =
  // 3 the grown ball still clears the wall, which ends at x = 0.5.
  ball->transform().SetLocalScale(Vec3(2.0f));
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f);
}

TEST_F(ColliderTest, RaysSeeOnlyTheLayersOfTheirMask) {
  const int weapon = Layers::NameToLayer("Weapon");
  const int obstacle = Layers::NameToLayer("Obstacle");
  StaticBox("near", {0, 0, 2}, Vec3(1.0f));
  StaticBox("middle", {0, 0, 4}, Vec3(1.0f))->SetLayer(weapon);
  StaticBox("far", {0, 0, 6}, Vec3(1.0f))->SetLayer(obstacle);
  StaticBox("hidden", {0, 0, 1}, Vec3(0.2f))->SetLayer(2);  // "Ignore Raycast"
  GameObject* trigger = StaticBox("trigger", {0, 0, 0.5f}, Vec3(0.2f));
  trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);

  struct RayCase {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
    // Counted from z = 0 to the near face of the expected box, such as 2 - 0.5 = 1.5 for "near".
    // The rays start at z = -1, so the check below adds 1.
    float distance;
  };
  // Each row lets through a different set of boxes, and the nearest of those must win. With all
  // layers and triggers ignored, the trigger at 0.4 is skipped and "hidden" at 0.9 comes first;
  // the default mask leaves "hidden" out, so "near" is next.
  const RayCase cases[] = {
      {Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, "near", 1.5f},
      {Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, "trigger", 0.4f},
      {Physics::kAllLayers, QueryTriggerInteraction::Ignore, "hidden", 0.9f},
      {Layers::Mask({"Weapon", "Obstacle"}), QueryTriggerInteraction::Ignore, "middle", 3.5f},
      {Layers::Mask({"Obstacle"}), QueryTriggerInteraction::Ignore, "far", 5.5f},
      {Layers::Mask({"Ground"}), QueryTriggerInteraction::Ignore, nullptr, 0.0f},
  };
  for (const RayCase& c : cases) {
    RaycastHit hit;
    const bool any = physics().Raycast(Ray({0, 0, -1}, {0, 0, 1}), hit, 100.0f, c.mask, c.triggers);
    SCOPED_TRACE(c.expected ? c.expected : "none");
    ASSERT_EQ(any, c.expected != nullptr);
    // Without a hit there is no collider to read, so the checks below would dereference nothing.
    if (!any) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance + 1.0f, 1e-3f);
    ExpectNear(hit.normal, {0, 0, -1}, 1e-3f);
  }
  // Too short to reach.
  EXPECT_FALSE(physics().Raycast(Ray({0, 0, -1}, {0, 0, 1}), 2.0f, Layers::Mask({"Obstacle"})));
  const auto all = physics().RaycastAll(Ray({0, 0, -1}, {0, 0, 1}), 100.0f, Physics::kAllLayers,
                                        QueryTriggerInteraction::Ignore);
  // Four boxes remain once the trigger is left out. This is an assertion because front() and
  // back() need a non-empty result; they then check that hits come nearest first.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all.front().collider->gameObject().name(), "hidden");
  EXPECT_EQ(all.back().collider->gameObject().name(), "far");
}

TEST_F(ColliderTest, RaysFindPartsOfCompoundsAndTheirBody) {
  GameObject* root = Object("root", {0, 0, 5});
  auto* rb = root->AddComponent<Rigidbody>();
  Float(rb);
  GameObject* arm = Object("arm", {0, 2, 5}, &root->transform());
  arm->AddComponent<BoxCollider>();
  arm->SetLayer(Layers::NameToLayer("Weapon"));
  root->AddComponent<SphereCollider>();
  RaycastHit hit;
  // Seen before any step: queries bring the simulation up to date themselves.
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "arm");
  EXPECT_EQ(hit.rigidbody, rb);
  // For a part of a compound, hit.transform is that of the body's object, while hit.collider still
  // names the part that was struck.
  EXPECT_EQ(hit.transform, &root->transform());
  // The mask is tested against the layer of the part, not of the body's object: the arm is on
  // "Weapon" and drops out even though its root is on the default layer.
  EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 100.0f, Layers::Mask({"Default"})));
  // The ray passes the sphere part's layer filter but misses it above.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Layers::Mask({"Default"})));
  EXPECT_EQ(hit.collider->gameObject().name(), "root");
}

struct FilterCase {
  const char* what;
  bool ignorePair;
  bool ignoreLayers;
  bool fallsThrough;
};

TEST_F(ColliderTest, IgnoredPairsAndLayersPassThroughEachOther) {
  const FilterCase cases[] = {
      {"plain", false, false, false},
      {"ignored pair", true, false, true},
      {"ignored layers", false, true, true},
  };
  const int weapon = Layers::NameToLayer("Weapon");
  for (const FilterCase& c : cases) {
    driver.ResetWorld();
    GameObject* ground = Ground();
    Rigidbody* ball = BodySphere("ball", {0, 2, 0});
    ball->gameObject().SetLayer(weapon);
    // The filters are set once both colliders exist but before the first step, so the ball never
    // gets a contact with the ground in the ignoring cases.
    if (c.ignorePair)
      physics().IgnoreCollision(*ground->GetComponent<Collider>(), *ball->GetComponent<Collider>());
    if (c.ignoreLayers) physics().IgnoreLayerCollision(weapon, Layers::kDefault);
    Steps(100);
    SCOPED_TRACE(c.what);
    // A ball that is held up rests at y = 0.5, so being below -1 can only mean that it went
    // through the ground.
    EXPECT_EQ(ball->transform().position().y < -1.0f, c.fallsThrough);
  }
}

// The rule for layerA and layerB is set to ignore while the crate sleeps. wakesTheCrate is checked
// one step later, fallsThrough after 40 more.
struct LayerRuleCase {
  const char* what;
  int layerA, layerB;
  bool ignore;
  bool wakesTheCrate;
  bool fallsThrough;
};

// A crate asleep on the ground, both on the default layer, meets rule changes.
TEST_F(ColliderTest, LayerRulesRefilterOnlyWhatTheyChange) {
  const int weapon = Layers::NameToLayer("Weapon");
  const LayerRuleCase cases[] = {
      {"a rule already in place", Layers::kDefault, weapon, false, false, false},
      {"a rule between other layers", weapon, 3, true, false, false},
      {"a rule that adds pairs to the crate's layer", weapon, Layers::kDefault, false, true, false},
      {"a rule that cuts the crate from the ground", Layers::kDefault, Layers::kDefault, true, true, true},
  };
  for (const LayerRuleCase& c : cases) {
    driver.ResetWorld();
    Ground();
    Rigidbody* crate = BodyBox("crate", {0, 0.5f, 0});
    // Applies only to the third row: its pair must be ignored beforehand so that lifting the rule
    // is a real change. In the first row the rule is already off, which is the point of that row.
    if (c.layerA != Layers::kDefault && !c.ignore) physics().IgnoreLayerCollision(c.layerA, c.layerB);
    Steps(200);
    SCOPED_TRACE(c.what);
    // If the crate were still awake here, the check for waking below would prove nothing.
    ASSERT_TRUE(crate->IsSleeping());
    physics().IgnoreLayerCollision(c.layerA, c.layerB, c.ignore);
    physics().IgnoreLayerCollision(c.layerA, c.layerB, c.ignore);  // again: nothing changes
    EXPECT_EQ(physics().GetIgnoreLayerCollision(c.layerA, c.layerB), c.ignore);
    Steps(1);
    EXPECT_EQ(crate->IsSleeping(), !c.wakesTheCrate);
    Steps(40);
    EXPECT_EQ(crate->transform().position().y < 0.4f, c.fallsThrough);
  }
}

TEST_F(ColliderTest, IgnoringAPairThatAlreadyTouchesLetsGoAndCanBeUndone) {
  GameObject* ground = Ground();
  Rigidbody* crate = BodyBox("crate", {0, 0.5f, 0});
  Rigidbody* ball = BodySphere("ball", {3, 0.5f, 0});
  Steps(20);
  auto* g = ground->GetComponent<Collider>();
  auto* c = crate->GetComponent<Collider>();
  physics().IgnoreCollision(*g, *c);
  // Asked with the colliders swround: an ignored pair has no order.
  EXPECT_TRUE(physics().GetIgnoreCollision(*c, *g));
  Steps(10);
  // Ten steps of 0.02 s at 9.81 m/s² drop the crate by about 0.22 m, from 0.5 to 0.28. The margin
  // is thin, so the contact has to let go in the very first step.
  EXPECT_LT(crate->transform().position().y, 0.3f);
  // The undo is checked through the query alone. No step follows, so nothing is expected of the
  // crate, which is now sunk into the ground.
  physics().IgnoreCollision(*g, *c, false);
  EXPECT_FALSE(physics().GetIgnoreCollision(*c, *g));
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);  // others never noticed
}

// A destroyed collider takes its own ignored pairs with it and leaves the
// pairs of the others as they were.
TEST_F(ColliderTest, ADestroyedColliderForgetsOnlyItsOwnIgnoredPairs) {
  auto* a = StaticBox("a", {0, 0, 0}, Vec3(1.0f))->GetComponent<Collider>();
  GameObject* bObject = StaticBox("b", {3, 0, 0}, Vec3(1.0f));
  auto* b = bObject->GetComponent<Collider>();
  auto* c = StaticBox("c", {6, 0, 0}, Vec3(1.0f))->GetComponent<Collider>();
  physics().IgnoreCollision(*a, *b);
  physics().IgnoreCollision(*b, *c);
  physics().IgnoreCollision(*a, *c);
  // b dangles from here on and must not be used again. Two of the three pairs contained it; only
  // the one between a and c has to survive.
  world().DestroyImmediate(bObject);
  EXPECT_TRUE(physics().GetIgnoreCollision(*a, *c));
  // Undoing and ignoring again, with the order swapped, shows that the surviving pair can still be
  // found and changed, not merely read.
  physics().IgnoreCollision(*c, *a, false);
  EXPECT_FALSE(physics().GetIgnoreCollision(*a, *c));
  physics().IgnoreCollision(*a, *c);
  EXPECT_TRUE(physics().GetIgnoreCollision(*c, *a));
}

TEST_F(ColliderTest, DisabledCollidersAreLeftOut) {
  GameObject* ground = Ground();
  Rigidbody* ball = BodySphere("ball", {0, 0.5f, 0});
  Steps(10);
  ground->GetComponent<Collider>()->SetEnabled(false);
  // The ray starts at x = 5 to clear the ball and runs down to y = -5, well past ground level.
  // With all layers in the mask, only the disabled flag can explain the miss, and it counts at
  // once, without a step.
  EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 10.0f, Physics::kAllLayers));
  Steps(30);
  EXPECT_LT(ball->transform().position().y, -0.5f);
}

}  // namespace
}  // namespace test
