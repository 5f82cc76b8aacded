// Shared materials against a renderer's own copy, as the game recolours both.
#include "engine/app/headless_driver.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

using namespace engine;

// Checks which material object a renderer slot holds and which colour it reads, in a headless
// world and without drawing a frame. Calling material() or materials() is the step that gives a
// renderer its private copies; sharedMaterial() reports what the slot holds at that moment. Colour
// edits are then made on one side and read back from the other.
TEST(Materials, OwnCopyChangesAloneAndSharedChangesEveryone) {
  HeadlessDriver d;
  auto shared = Material::Create("Enemy", {1, 1, 1, 1});
  auto* a = d.world().CreateObject("a")->AddComponent<MeshRenderer>();
  auto* b = d.world().CreateObject("b")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);

  const auto& own = a->material();
  ASSERT_NE(own, shared);
  EXPECT_EQ(own->name, "Enemy (Instance)");
  EXPECT_EQ(a->material(), own) << "the copy is made once";
  EXPECT_EQ(a->sharedMaterial(), own) << "after the copy the renderer shows it";
  own->SetColor("_BaseColor", {1, 0, 0, 1});
  EXPECT_EQ(shared->color(), Vec4(1, 1, 1, 1));
  EXPECT_EQ(b->sharedMaterial()->color(), Vec4(1, 1, 1, 1));

  // The renderer a already holds its copy, so this edit reaches b alone: b turns blue while a
  // stays red.
  shared->SetColor("_BaseColor", {0, 0, 1, 1});
  EXPECT_EQ(b->sharedMaterial()->color(), Vec4(0, 0, 1, 1));
  EXPECT_EQ(a->material()->color(), Vec4(1, 0, 0, 1));

  // Assigning a shared material again drops the copy.
  a->SetSharedMaterial(shared);
  EXPECT_FALSE(a->HasOwnCopy(0));
  EXPECT_EQ(a->sharedMaterial(), shared);
}

TEST(Materials, MaterialsArrayCopiesEverySlotOnce) {
  HeadlessDriver d;
  auto body = Material::Create("Body", {1, 1, 1, 1});
  auto shoes = Material::Create("Shoes", {0, 0, 0, 1});
  auto* r = d.world().CreateObject("figure")->AddComponent<SkinnedMeshRenderer>();
  // The same material fills two slots on purpose: copying once per material instead of once per
  // slot would make own[0] and own[1] equal.
  r->SetSharedMaterials({body, body, shoes});
  const auto own = r->materials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_NE(own[0], own[1]) << "each slot gets its own copy";
  for (const auto& m : own) m->SetColor("_BaseColor", {0.2f, 0.2f, 0.2f, 1});
  EXPECT_EQ(body->color(), Vec4(1, 1, 1, 1));
  EXPECT_EQ(shoes->color(), Vec4(0, 0, 0, 1));
  EXPECT_EQ(r->materials()[2], own[2]);
}

TEST(Materials, UnsetPropertiesReadWhiteAndAreNotReportedAsPresent) {
  Material m;
  EXPECT_TRUE(m.HasProperty("_BaseColor"));
  EXPECT_FALSE(m.HasProperty("_EmissionColor"));
  // White is also a legal set colour, so HasProperty is what tells an unset property from a white
  // one.
  EXPECT_EQ(m.GetColor("_EmissionColor"), Vec4(1.0f));
  EXPECT_EQ(m.mainTexture(), nullptr);
}
