// The resource cache, releasing unused assets, and scenes by build index.
#include "content_fixture.h"
#include "engine/assets/scene_loader.h"

#include <gmock/gmock.h>

namespace assets_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using ResourcesTest = ContentTest;

// The "Assets/" prefix is optional on the way in, and ResourcePathOf adds it on the way back while
// dropping the extension. Paths that climb out with ".." or start at the file system's root give
// an empty path, and a file outside the folder gives an empty resource path.
TEST_F(ResourcesTest, PathsMapIntoTheAssetFolderOnly) {
  EXPECT_EQ(Resources::FileFor("Assets/Levels/Level 3", ".json"), root_ / "Levels/Level 3.json");
  EXPECT_EQ(Resources::FileFor("Levels/Level 3", ".json"), root_ / "Levels/Level 3.json");
  EXPECT_TRUE(Resources::FileFor("Assets/../secret", ".json").empty());
  EXPECT_TRUE(Resources::FileFor("/etc/passwd", ".json").empty());
  EXPECT_EQ(Resources::ResourcePathOf(root_ / "Levels/Level 3.json"), "Assets/Levels/Level 3");
  EXPECT_EQ(Resources::ResourcePathOf("/tmp/elsewhere.json"), "");
}

// The cache does not keep an asset alive by itself: the entry lasts as long as some caller holds
// the pointer. All three spellings of the path, with or without the prefix or the extension, must
// lead to the same entry.
TEST_F(ResourcesTest, SharedWhileHeldAndReleasedWhenNothingHoldsIt) {
  Write("Prefabs/Coin.json", R"({"root": {"name": "Coin"}})");
  auto a = Resources::Load<Template>("Assets/Prefabs/Coin");
  auto b = Resources::Load<Template>("Prefabs/Coin");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  // The pointer returned here is a temporary that goes away with the statement, so a and b remain
  // the two holders that the resets below count down.
  EXPECT_EQ(Resources::Load<Template>("Assets/Prefabs/Coin.json"), a);
  a.reset();
  EXPECT_TRUE(Resources::IsLoaded<Template>("Assets/Prefabs/Coin"));
  EXPECT_TRUE(Resources::IsLoaded<Template>("Assets/Prefabs/Coin.json"));
  EXPECT_TRUE(Resources::IsLoaded<Template>("Prefabs/Coin"));
  b.reset();
  EXPECT_FALSE(Resources::IsLoaded<Template>("Assets/Prefabs/Coin"));
  EXPECT_FALSE(Resources::IsLoaded<Template>("Assets/Prefabs/Coin.json"));
}

// Each level pulls in the prefab that its spawn field names. Swapping levels must therefore
// release both the old level and its prefab, without any explicit unload call.
TEST_F(ResourcesTest, ALevelSwapLeavesOnlyTheCurrentLevelLoaded) {
  Write("Prefabs/Enemy.json", R"({"root": {"name": "Enemy", "components": [{"type": "Walker"}]}})");
  Write("Prefabs/Coin.json", R"({"root": {"name": "Coin"}})");
  Write("Levels/Level 1.json",
        R"({"root": {"name": "L1", "components": [{"type": "Walker", "fields": {"spawn": "Assets/Prefabs/Enemy"}}]}})");
  Write("Levels/Level 2.json",
        R"({"root": {"name": "L2", "components": [{"type": "Walker", "fields": {"spawn": "Assets/Prefabs/Coin"}}]}})");

  // What a level catalogue does: hold the current level's template, copy it.
  World world;
  auto current = Resources::Load<Template>("Assets/Levels/Level 1");
  ASSERT_TRUE(current);
  GameObject* level = current->Instantiate(world);
  // ElementsAre also checks the order, so the list is expected sorted by path.
  EXPECT_THAT(Resources::Loaded<Template>(), ElementsAre("Assets/Levels/Level 1", "Assets/Prefabs/Enemy"));
  // The copy holds the prefab it spawns from, not the level.
  auto enemy = level->GetComponent<Walker>()->spawn;
  EXPECT_EQ(enemy.path, "Assets/Prefabs/Enemy");

  // Three things keep the first level's assets loaded: the instance, the local copy of its spawn
  // reference and current. If one of the first two stayed, the enemy prefab would still be listed
  // at the end.
  world.DestroyImmediate(level);
  enemy = {};
  // The new level is loaded before the assignment drops the old one, so for a moment both are
  // held. The list is therefore checked after this step.
  current = Resources::Load<Template>("Assets/Levels/Level 2");
  ASSERT_TRUE(current);
  current->Instantiate(world);
  EXPECT_THAT(Resources::Loaded<Template>(), ElementsAre("Assets/Levels/Level 2", "Assets/Prefabs/Coin"));
}

// spawnLater differs from spawn in the test above: reading the level leaves the enemy out of the
// cache, and the reference carries a path with a null asset. The code that uses it has to load the
// asset itself and hold the result.
TEST_F(ResourcesTest, AnAssetLoadedOnUseIsOnlyCheckedForUntilItsHolderLoadsIt) {
  Write("Prefabs/Enemy.json", R"({"root": {"name": "Enemy"}})");
  Write("Levels/Level 1.json",
        R"({"root": {"name": "L1", "components": [{"type": "Walker", "fields": {"spawnLater": "Assets/Prefabs/Enemy"}}]}})");
  auto level = Resources::Load<Template>("Assets/Levels/Level 1");
  ASSERT_TRUE(level);
  EXPECT_THAT(Resources::Loaded<Template>(), ElementsAre("Assets/Levels/Level 1"));

  // The copy keeps the path, and the holder loads it by that path.
  World world;
  const TemplateRef later = level->Instantiate(world)->GetComponent<Walker>()->spawnLater;
  EXPECT_EQ(later.path, "Assets/Prefabs/Enemy");
  EXPECT_EQ(later.asset, nullptr);
  auto enemy = Resources::Load<Template>(later.path);
  ASSERT_TRUE(enemy);
  EXPECT_EQ(enemy->roots().front()->name(), "Enemy");

  // The check a file read makes, reading nothing.
  LoadErrors errors;
  // Both calls share one list, so the single line expected below also shows that the successful
  // check reported nothing.
  EXPECT_TRUE(Resources::Exists(AssetTypeOf<Template>(), "Assets/Prefabs/Enemy", errors));
  EXPECT_FALSE(Resources::Exists(AssetTypeOf<Template>(), "Assets/Prefabs/Nobody", errors));
  EXPECT_THAT(errors.Lines(), ElementsAre(HasSubstr("missing template 'Assets/Prefabs/Nobody'")));
}

// Here the cycle runs through component fields instead of placements. spawn loads its template
// along with the file, so A needs B and B needs A again. The load returns null and leaves neither
// of them in the cache.
TEST_F(ResourcesTest, TemplatesThatReferToThemselvesAreRefused) {
  Write("Prefabs/A.json",
        R"({"root": {"name": "A", "components": [{"type": "Walker", "fields": {"spawn": "Assets/Prefabs/B"}}]}})");
  Write("Prefabs/B.json",
        R"({"root": {"name": "B", "components": [{"type": "Walker", "fields": {"spawn": "Assets/Prefabs/A"}}]}})");
  LoadErrors errors;
  EXPECT_EQ(Resources::Load<Template>("Assets/Prefabs/A", errors), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_THAT(errors.Lines().front(), HasSubstr("refers back to itself"));
  EXPECT_TRUE(Resources::Loaded<Template>().empty());
}

class SceneLoaderTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The position in this list is the build index: Menu is 0 and Game is 1. The tests rely on
    // there being exactly two entries.
    Write("Scenes/scenes.json", R"({"scenes": ["Assets/Scenes/Menu", "Assets/Scenes/Game"]})");
    Write("Scenes/Menu.json", R"({"objects": [{"name": "Title"}]})");
    Write("Scenes/Game.json", R"({"objects": [{"id": 1, "name": "Player", "components": [{"type": "Walker",
          "fields": {"target": 2}}]}, {"id": 2, "name": "Camera"}],
          "settings": {"fog": true, "fogStart": 10, "skyMaterial": "Assets/Materials/Sky"}})");
  }
};

TEST_F(SceneLoaderTest, LoadsByBuildIndexAndAppliesTheSettings) {
  World world;
  LoadErrors errors;
  ASSERT_TRUE(SceneLoader::LoadScene(world, 1, errors)) << ::testing::PrintToString(errors.Lines());
  EXPECT_EQ(world.settings().buildIndex, 1);
  // The scene's name is the last part of its path, as Game.json itself does not give one.
  EXPECT_EQ(world.settings().name, "Game");
  EXPECT_TRUE(world.settings().fog);
  EXPECT_FLOAT_EQ(world.settings().fogStart, 10.0f);
  EXPECT_EQ(world.settings().skyMaterial, "Assets/Materials/Sky");
  ASSERT_EQ(world.roots().size(), 2u);
  Walker* w = world.FindObjectOfType<Walker>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->target.get(), world.Find("Camera"));
  // The file sets no awakeTarget, so the name has to come from the object target refers to. That
  // reference must already be resolved when the field is filled.
  EXPECT_EQ(w->awakeTarget, "Camera");
}

// Covers two failures, an index one past the end of the list and a scene file with an unknown
// component. Both must be detected before the world is touched.
TEST_F(SceneLoaderTest, ABadIndexOrSceneLeavesTheWorldAlone) {
  World world;
  world.CreateObject("Kept");
  LoadErrors errors;
  EXPECT_FALSE(SceneLoader::LoadScene(world, 2, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors.Lines().front(), HasSubstr("no scene has build index 2 (the list has 2)"));
  // Replaces the fixture's valid Game scene. Errors go into a fresh list, so that the count covers
  // this load alone.
  Write("Scenes/Game.json", R"({"objects": [{"name": "P", "components": [{"type": "Nope"}]}]})");
  LoadErrors more;
  EXPECT_FALSE(SceneLoader::LoadScene(world, 1, more));
  EXPECT_EQ(more.size(), 1u);
  // The one root left is Kept: it was not cleared away and the object P was not added. The build
  // index still has the value 0, where a successful load would have set 1.
  EXPECT_EQ(world.roots().size(), 1u);
  EXPECT_EQ(world.settings().buildIndex, 0);
}

}  // namespace
}  // namespace assets_test
