/*
 * Checks how placement combines down a hierarchy. Each test builds its own world, sets a few
 * placements and compares what the transforms report with hand-worked numbers or with the parent's
 * own sums. Reparenting, sibling order, path lookup and change versions are covered too, and the
 * last test replays a table of changes against placement that has already been read once.
 */
#include "engine/scene/world.h"
#include "tests/support/vector_expectations.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

using test_support::ExpectNear;

TEST(TransformHierarchy, ChildFollowsParentPlacement) {
  World w;
  Transform& parent = w.CreateObject("parent")->transform();
  Transform& child = w.CreateObject("child", &parent)->transform();
  parent.SetPosition({10, 0, 0});
  parent.SetRotation(Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({0, 0, 1});

  ExpectNear(child.position(), {12, 0, 0});  // forward of a 90-degree yaw is +x, scaled by 2
  ExpectNear(child.forward(), {1, 0, 0});
  ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});
  // A direction is only turned, so it keeps length 1; a vector also takes the parent's scale of 2,
  // and the inverse divides it out again.
  ExpectNear(parent.TransformDirection(axis::kForward), {1, 0, 0});
  ExpectNear(parent.TransformVector(axis::kForward), {2, 0, 0});
  ExpectNear(parent.InverseTransformVector({2, 0, 0}), {0, 0, 1});

  // The world offset from the parent is (0, 5, 0); the yaw leaves it alone and the scale of 2
  // halves it to a local y of 2.5.
  child.SetPosition({10, 5, 0});
  ExpectNear(child.localPosition(), {0, 2.5f, 0});
  const glm::vec4 viaMatrix = child.localToWorldMatrix() * glm::vec4(0, 0, 0, 1);
  ExpectNear(Vec3(viaMatrix), child.position());
}

TEST(TransformHierarchy, ReparentingKeepsOrDropsWorldPlacement) {
  World w;
  Transform& a = w.CreateObject("a")->transform();
  Transform& b = w.CreateObject("b")->transform();
  Transform& item = w.CreateObject("item")->transform();
  a.SetPosition({5, 0, 0});
  item.SetPosition({1, 1, 1});

  // Keeping world placement rewrites the local one: x becomes 1 - 5 = -4.
  item.SetParent(&a, true);
  ExpectNear(item.position(), {1, 1, 1});
  ExpectNear(item.localPosition(), {-4, 1, 1});

  // Keeping local values lets the world position jump instead; b sits at the origin, so both read
  // (-4, 1, 1).
  item.SetParent(&b, false);
  ExpectNear(item.localPosition(), {-4, 1, 1});
  ExpectNear(item.position(), {-4, 1, 1});

  // An object can never become a child of its own descendant.
  b.SetParent(&item);
  // The refused call leaves both links as they were.
  EXPECT_EQ(b.parent(), nullptr);
  EXPECT_EQ(item.parent(), &b);
}

TEST(TransformHierarchy, SiblingOrderAndPaths) {
  World w;
  Transform& root = w.CreateObject("root")->transform();
  Transform& x = w.CreateObject("x", &root)->transform();
  Transform& y = w.CreateObject("y", &root)->transform();
  Transform& z = w.CreateObject("z", &root)->transform();
  w.CreateObject("deep", &y);
  EXPECT_EQ(x.GetSiblingIndex(), 0u);
  // The order goes from x, y, z to y, z, x here, then to z, y, x once z takes index 0.
  x.SetAsLastSibling();
  EXPECT_EQ(root.GetChild(2), &x);
  EXPECT_EQ(y.GetSiblingIndex(), 0u);
  z.SetSiblingIndex(0);
  EXPECT_EQ(root.GetChild(0), &z);
  ASSERT_NE(root.Find("y/deep"), nullptr);
  EXPECT_EQ(root.Find("y/deep")->gameObject().name(), "deep");
  EXPECT_EQ(root.Find("y/none"), nullptr);
  // The world's path starts with the root object's name, a transform's path with one of its
  // children.
  EXPECT_EQ(w.Find("root/y/deep"), &root.Find("y/deep")->gameObject());
}

TEST(TransformHierarchy, VersionChangesWithAncestors) {
  World w;
  Transform& parent = w.CreateObject("p")->transform();
  Transform& child = w.CreateObject("c", &parent)->transform();
  const uint64_t before = child.version();
  parent.SetPosition({1, 0, 0});
  EXPECT_NE(child.version(), before);
}

// World placement is remembered per transform; every change above a transform
// must reach it, with the very value the uncached sums give.
TEST(TransformHierarchy, RememberedWorldPlacementFollowsEveryChangeAbove) {
  struct Case {
    const char* name;
    std::function<void(Transform& root, Transform& mid, Transform& leaf, Transform& other)> apply;
  };
  const Case cases[] = {
      {"root moved", [](Transform& r, Transform&, Transform&, Transform&) { r.SetPosition({3, 1, 2}); }},
      {"root turned", [](Transform& r, Transform&, Transform&, Transform&) { r.SetRotation(Euler(10, 40, 0)); }},
      {"root scaled", [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalScale({2, 1, 3}); }},
      {"middle moved and turned at once",
       [](Transform&, Transform& m, Transform&, Transform&) { m.SetPositionAndRotation({1, 2, 3}, Euler(0, 0, 30)); }},
      {"leaf moved", [](Transform&, Transform&, Transform& l, Transform&) { l.SetLocalPosition({0, 0, 4}); }},
      {"middle moved under another parent, keeping its place",
       [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o); }},
      {"middle moved under another parent, keeping its local values",
       [](Transform&, Transform& m, Transform&, Transform& o) { m.SetParent(&o, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Transform& root = w.CreateObject("root")->transform();
    Transform& mid = w.CreateObject("mid", &root)->transform();
    Transform& leaf = w.CreateObject("leaf", &mid)->transform();
    Transform& other = w.CreateObject("other")->transform();
    root.SetPosition({1, 0, 0});
    mid.SetLocalPosition({0, 1, 0});
    mid.SetLocalRotation(Euler(0, 90, 0));
    leaf.SetLocalPosition({0, 0, 2});
    // Away from root and at half scale, so a move under it shows: with local values kept, mid
    // lands at (-5, 0.5, 0) instead of (1, 1, 0).
    other.SetPosition({-5, 0, 0});
    other.SetLocalScale({0.5f, 0.5f, 0.5f});
    (void)leaf.position();  // remembered now
    (void)leaf.rotation();
    (void)leaf.lossyScale();
    // Must come after the reads above: with nothing remembered yet, a stale value could not show.
    c.apply(root, mid, leaf, other);
    Transform* parent = leaf.parent();
    // Compared exactly, because the remembered value must come from the same sums; the matrix
    // route below rounds differently and is only held to be near.
    EXPECT_EQ(leaf.position(), parent->TransformPoint(leaf.localPosition()));
    EXPECT_EQ(leaf.rotation(), Normalized(parent->rotation() * leaf.localRotation()));
    const glm::vec4 viaMatrix = leaf.localToWorldMatrix() * glm::vec4(0, 0, 0, 1);
    ExpectNear(leaf.position(), Vec3(viaMatrix));
    ExpectNear(leaf.lossyScale(), parent->lossyScale() * leaf.localScale());
  }
}
