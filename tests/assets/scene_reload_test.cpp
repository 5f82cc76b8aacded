// Scene loads while a world runs: the old scene's objects go and references
// to them read empty, kept roots stay, a scene that does not load leaves the
// old one running, and the listeners hear of each load once.
#include "content_fixture.h"
#include "engine/assets/scene_loader.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <vector>

namespace assets_test {
namespace {

// Each test starts with scene 0 (First) already loaded into `world` through SetUp, so the bodies
// deal with the second load. The base SetUp runs first, as it prepares the content folder that
// Write fills.
class SceneReloadTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // The order of this list gives the build index: First is 0, Second is 1, and an index outside
    // 0 to 1 names no scene.
    Write("Scenes/scenes.json", R"({"scenes": ["Assets/Scenes/First", "Assets/Scenes/Second"]})");
    // The walker has hits 1 here and 2 in Second, so a test can tell from the number which scene a
    // found walker came from.
    Write("Scenes/First.json", R"({"format": 1, "settings": {"fog": true},
        "objects": [{"id": 1, "name": "Stage", "children": [{"id": 2, "name": "Actor",
                     "components": [{"type": "Walker", "fields": {"hits": 1}}]}]},
                    {"id": 3, "name": "Keeper"}]})");
    Write("Scenes/Second.json", R"({"format": 1, "settings": {"fog": false},
        "objects": [{"id": 1, "name": "Other", "components": [{"type": "Walker", "fields": {"hits": 2}}]}]})");
    LoadErrors errors;
    ASSERT_TRUE(SceneLoader::LoadScene(world, 0, errors)) << ::testing::PrintToString(errors.Lines());
  }

  // Names come in the world's own root order, so a comparison checks order as well as content.
  std::vector<std::string> RootNames() const {
    std::vector<std::string> names;
    for (Transform* t : world.roots()) names.push_back(t->gameObject().name());
    return names;
  }

  World world;
};

TEST_F(SceneReloadTest, TheNewSceneReplacesTheOldAtTheEndOfTheFrameAndKeptRootsStay) {
  GameObject* keeper = world.Find("Keeper");
  world.KeepOnSceneLoad(keeper);
  const Ref<Walker> actor(world.FindObjectOfType<Walker>());
  const Ref<GameObject> stage(world.Find("Stage"));
  std::vector<int> heard;
  world.AddSceneLoadedListener([&](int index) { heard.push_back(index); });

  // This call only asks for the load. The swap happens inside RunFrame, which is why the actor is
  // still there on the next line.
  SceneLoader::LoadSceneWhileRunning(world, 1);
  EXPECT_TRUE(actor) << "nothing goes before the frame ends";
  world.RunFrame(1.0f / 60.0f);

  EXPECT_FALSE(actor);
  // A reference to a destroyed object tests false, yet still reports that it once pointed at
  // something.
  EXPECT_TRUE(actor.IsStale());
  EXPECT_FALSE(stage);
  // The kept root comes before the roots of the new scene.
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Keeper", "Other"}));
  EXPECT_EQ(world.FindObjectOfType<Walker>()->hits, 2);
  EXPECT_EQ(world.settings().buildIndex, 1);
  EXPECT_FALSE(world.settings().fog);
  EXPECT_EQ(heard, std::vector<int>{1});
  EXPECT_TRUE(world.Validate().empty()) << ::testing::PrintToString(world.Validate());
}

TEST_F(SceneReloadTest, ReloadingTheSameSceneBuildsItAfreshWithoutGrowing) {
  // Counted once before the loop, so an object left behind by one of the five reloads would show
  // in the total at the end.
  const size_t objects = world.objectCount();
  for (int i = 0; i < 5; ++i) {
    // Taken anew in each round, from the scene that the previous round built.
    const Ref<Walker> before(world.FindObjectOfType<Walker>());
    SceneLoader::LoadSceneWhileRunning(world, 0);
    world.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(before);
    ASSERT_NE(world.FindObjectOfType<Walker>(), nullptr);
  }
  EXPECT_EQ(world.objectCount(), objects);
  EXPECT_EQ(world.behaviourCount(), 1u);
}

TEST_F(SceneReloadTest, OnlyRootsCanBeKept) {
  // Actor is a child of Stage, so the request to keep it is ignored rather than applied to its
  // root.
  GameObject* actor = world.Find("Stage/Actor");
  world.KeepOnSceneLoad(actor);
  EXPECT_FALSE(world.IsKeptOnSceneLoad(actor));
}

TEST_F(SceneReloadTest, ASceneThatDoesNotLoadLeavesTheOldOneRunning) {
  // The text breaks off inside the objects array. Scene 0 was loaded in SetUp, so spoiling this
  // file affects later loads of index 1 alone.
  Write("Scenes/Second.json", R"({"format": 1, "objects": [)");
  const Ref<Walker> actor(world.FindObjectOfType<Walker>());
  int heard = 0;
  world.AddSceneLoadedListener([&](int) { ++heard; });
  // Three ways to fail: 1 is the broken file, 7 lies past the two listed scenes, and -1 lies below
  // them.
  for (int index : {1, 7, -1}) {
    LoadErrors errors;
    EXPECT_FALSE(SceneLoader::ReplaceScene(world, index, errors)) << index;
    EXPECT_FALSE(errors.empty()) << index;
  }
  // The deferred load meets the same broken file. It has no error list to fill, so the outcome is
  // judged by the world being unchanged after the frame.
  SceneLoader::LoadSceneWhileRunning(world, 1);
  world.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(actor);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(world.settings().buildIndex, 0);
}

TEST_F(SceneReloadTest, ARemovedListenerIsNotToldAndOneMayRemoveAnotherWhileBeingTold) {
  int first = 0, second = 0;
  // Captured by reference because the first listener is added before the second has an id. By the
  // time of the load it holds the real one.
  int secondId = 0;
  world.AddSceneLoadedListener([&](int) {
    ++first;
    world.RemoveSceneLoadedListener(secondId);
  });
  secondId = world.AddSceneLoadedListener([&](int) { ++second; });
  LoadErrors errors;
  // ReplaceScene swaps at once, without a frame being run, so the listeners have been told when it
  // returns.
  ASSERT_TRUE(SceneLoader::ReplaceScene(world, 0, errors));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(world.sceneLoadedListenerCount(), 1u);
}

TEST_F(SceneReloadTest, ADelayedDestructionOfAnOldObjectIsDroppedWithIt) {
  world.Destroy(world.Find("Stage"), 5.0f);
  world.KeepOnSceneLoad(world.Find("Keeper"));
  world.Destroy(world.Find("Keeper"), 0.5f);
  LoadErrors errors;
  ASSERT_TRUE(SceneLoader::ReplaceScene(world, 1, errors));
  // Sixty frames of 1/60 s make about one second: past the keeper's 0.5 s but short of Stage's 5
  // s. Stage is therefore gone because its scene went, and Keeper because its delay ran out after
  // surviving the load.
  for (int i = 0; i < 60; ++i) world.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(RootNames(), std::vector<std::string>{"Other"}) << "the kept object still goes when asked";
}

}  // namespace
}  // namespace assets_test
