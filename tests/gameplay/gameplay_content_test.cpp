// The manager as content authors it: its fields come from a scene file, and
// the level records name their templates by resource name only.
#include "engine/assets/template.h"
#include "engine/scene/component_registry.h"
#include "game/player/player_controller.h"
#include "gameplay_scene.h"

#include <gtest/gtest.h>

namespace gameplay_test {
namespace {

// Object references are written as ids from this same file: mapPivot 8 is the MapPivot object, and
// coinText 7 is the Text on Coins. No field names the player, and the coin text starts as "?" so
// that a later value must have been written by running code.
constexpr const char* kScene = R"({"objects": [
  {"id": 1, "name": "Player", "components": [{"type": "PlayerController"}]},
  {"id": 2, "name": "Canvas", "children": [
    {"id": 3, "name": "StartButton"},
    {"id": 4, "name": "PowerUpPanel", "active": false},
    {"id": 5, "name": "CurrentLevel", "components": [{"type": "Text"}]},
    {"id": 6, "name": "NextLevel", "components": [{"type": "Text"}]},
    {"id": 7, "name": "Coins", "components": [{"type": "Text", "fields": {"text": "?"}}]}
  ]},
  {"id": 8, "name": "MapPivot"},
  {"id": 9, "name": "Gameplay", "components": [{"type": "GameplayManager", "fields": {
    "mapPivot": 8, "startButton": 3, "powerUpPanel": 4,
    "currentLevelText": 5, "nextLevelText": 6, "coinText": 7,
    "deathTimer": 1.5, "powerUpStartDefault": 2, "storeReviewLevel": 4,
    "obstacleDestructionTags": ["Weapon", "Player"],
    "tutorialLevels": [{"refName": "Tutorial0"}, {"refName": "Tutorial1"}],
    "zones": [{"name": "Harbour", "levels": [
      {"refName": "Zone0Level0"}, {"refName": "Zone0Level1"}, {"refName": "Zone0Level2"},
      {"refName": "Zone0Level3"}, {"refName": "Zone0Level4"}]}],
    "levelsCPI": [{"refName": "Other0"}]
  }}]}
]})";

TEST(GameplayContent, TheManagerLoadsFromASceneFileAndPlacesItsLevel) {
  GameplayScene s;
  // Component types are looked up by name while loading, so the types the scene uses must be
  // registered before it is parsed.
  engine::ComponentRegistry::Register<engine::Text>();
  game::RegisterPlayerComponents();  // the scene's player
  SceneOptions options;
  options.zoneCount = 1;
  options.otherCount = 1;
  // The records hold only names, so the level files and the saved progress must be in place before
  // the manager starts.
  s.WriteLevelFiles(options);
  test_support::SeedNormalLevel(3);
  game::SaveLoad::SetInt("CoinSave", 12);

  engine::LoadErrors errors;
  auto scene = engine::Template::Parse(kScene, "Gameplay.json", "Assets/Scenes/Gameplay", errors);
  // Stops here with the loader's messages, since the next line dereferences the scene.
  ASSERT_TRUE(scene) << testing::PrintToString(errors.Lines());
  scene->InstantiateAll(s.world());
  s.Step();

  GameplayManager* m = GameplayManager::Main();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->deathTimer, 1.5f);
  EXPECT_EQ(GameplayManager::PowerUpStartLevel, 2);
  // The file says 4, but the running manager holds one less.
  EXPECT_EQ(m->storeReviewLevel, 3);
  EXPECT_EQ(m->obstacleDestructionTags, (std::vector<std::string>{"Weapon", "Player"}));
  ASSERT_EQ(m->zones.size(), 1u);
  EXPECT_EQ(m->zones[0].name, "Harbour");
  // The seeded level 3 counts from zero, so it picks the fourth record, while the texts below
  // count from one and show 4 and 5.
  EXPECT_EQ(m->CurrentLevel()->name(), "Zone0Level3");
  EXPECT_EQ(m->CurrentLevel()->transform().parent(), m->mapPivot.get());
  EXPECT_EQ(s.Text(m->currentLevelText), "4");
  EXPECT_EQ(s.Text(m->nextLevelText), "5");
  EXPECT_EQ(s.Text(m->coinText), "12");
  // The scene file sets no such field, so the reference was found at run time.
  ASSERT_TRUE(m->playerTransform);
  EXPECT_EQ(m->playerTransform->gameObject().name(), "Player");
  // Records loaded from the file hold no template: only the level being played stays loaded.
  EXPECT_EQ(engine::Resources::Loaded<engine::Template>(), std::vector<std::string>{"Assets/Levels/Zone0Level3"});

  // The start button is active in the file, so finding it inactive afterwards shows that this call
  // hid it.
  m->BeginGameplay();
  EXPECT_FALSE(m->startButton->activeSelf());
  EXPECT_TRUE(game::PlayerController::Main()->running);
}

}  // namespace
}  // namespace gameplay_test
