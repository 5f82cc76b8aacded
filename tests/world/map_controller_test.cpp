// MapController: route points, the enemy list, extra enemies woken by tuning,
// the scenery switch and the length pass.
#include "engine/app/headless_driver.h"
#include "engine/assets/editing.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/world/map_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec3;
using game::EnemyController;
using game::MapController;

// A level root with a route, its own enemies and inactive extra enemies.
struct LevelFixture {
  // A negative extraEnemies builds no extra slot at all, while zero builds an empty one; the tests
  // use both, since an unset slot and a slot without children are different inputs to the map. The
  // shared tuning and the tester switches are cleared first, so a test must set its own values
  // after the fixture is made.
  LevelFixture(std::vector<Vec3> route, int ownEnemies, int extraEnemies, bool buildings = true) {
    game::GameplayManager::ResetSharedState();
    game::BruskPanelController::ResetSwitches();
    world().MakeCurrent();
    // Lives to the end of the constructor, so the objects are woken only once the slots below have
    // been assigned.
    engine::World::Construction build(world());
    root = world().CreateObject("Level");
    map = root->AddComponent<MapController>();
    auto* routeSlot = world().CreateObject("Route", &root->transform());
    for (size_t i = 0; i < route.size(); ++i)
      world().CreateObject("P" + std::to_string(i), &routeSlot->transform())->transform().SetPosition(route[i]);
    // Only the slot is handed over; the map reads the points from its children, whose order is the
    // order of the route.
    map->movementSlot = &routeSlot->transform();
    auto* enemySlot = world().CreateObject("Enemies", &root->transform());
    for (int i = 0; i < ownEnemies; ++i)
      own.push_back(world().CreateObject("Own" + std::to_string(i), &enemySlot->transform())->AddComponent<EnemyController>());
    map->enemySlot = &enemySlot->transform();
    if (extraEnemies >= 0) {
      auto* extraSlot = world().CreateObject("Extra", &root->transform());
      for (int i = 0; i < extraEnemies; ++i) {
        engine::GameObject* e = world().CreateObject("Extra" + std::to_string(i), &extraSlot->transform());
        extra.push_back(e->AddComponent<EnemyController>());
        // Each extra is switched off by itself and the slot stays active, so waking one means
        // setting that one object's own flag.
        e->SetActive(false);
      }
      map->additionalEnemiesSlot = &extraSlot->transform();
    }
    if (buildings) {
      map->buildingsSlot = world().CreateObject("Buildings", &root->transform());
    }
  }
  engine::World& world() { return driver.world(); }
  // One step is the map's first run. Switches and tuning have to be in place before it.
  void Start() { driver.Step(); }

  // Declared first and so destroyed last; the raw pointers below point into its world.
  engine::HeadlessDriver driver;
  engine::GameObject* root = nullptr;
  MapController* map = nullptr;
  std::vector<EnemyController*> own, extra;
};

TEST(MapController, RoutePointsAndEnemiesAreListedInChildOrderOnFirstRun) {
  LevelFixture level({{0, 0, 3}, {1, 0, 7}, {1, 2, 12}}, 2, -1);
  level.root->transform().SetPosition(Vec3(0, 0, 10));  // the level's own placement counts: world positions
  EXPECT_TRUE(level.map->movementPositions.empty());
  EXPECT_TRUE(level.map->enemies.empty()) << "both lists start empty";
  level.Start();
  ASSERT_EQ(level.map->movementPositions.size(), 3u);
  // The root's 10 is added to each local z: 3 becomes 13, and the last point's 12 becomes 22.
  EXPECT_EQ(level.map->movementPositions[0], Vec3(0, 0, 13));
  EXPECT_EQ(level.map->movementPositions[2], Vec3(1, 2, 22));
  ASSERT_EQ(level.map->enemies.size(), 2u);
  EXPECT_EQ(level.map->enemies[0].get(), level.own[0]);
  EXPECT_EQ(level.map->enemies[1].get(), level.own[1]);
  EXPECT_EQ(MapController::Main(), level.map);
}

// The expected count is the increase held between zero and the number of extras: 9 asked of 3
// wakes 3, and -4 wakes none.
struct ExtraCase {
  int increase, extras, woken;
};

class ExtraEnemies : public ::testing::TestWithParam<ExtraCase> {};

TEST_P(ExtraEnemies, TheFirstInChildOrderWakeAndJoinTheListAfterTheLevelsOwn) {
  const ExtraCase& c = GetParam();
  LevelFixture level({{0, 0, 1}}, 2, c.extras);
  // Set between the fixture, which resets it, and the first run, which uses it.
  game::GameplayManager::EnemyIncreaseAmount = c.increase;
  level.Start();
  ASSERT_EQ(level.map->enemies.size(), static_cast<size_t>(2 + c.woken));
  for (int i = 0; i < c.extras; ++i) {
    const bool woken = i < c.woken;
    EXPECT_EQ(level.extra[static_cast<size_t>(i)]->gameObject().activeSelf(), woken) << i;
    if (woken) {
      // The level's own two enemies fill entries 0 and 1, so extra i is found at 2 + i.
      EXPECT_EQ(level.map->enemies[static_cast<size_t>(2 + i)].get(), level.extra[static_cast<size_t>(i)]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ExtraEnemies,
                         ::testing::Values(ExtraCase{2, 5, 2}, ExtraCase{9, 3, 3}, ExtraCase{0, 3, 0},
                                           ExtraCase{-4, 3, 0}, ExtraCase{3, 0, 0}));

// Here additionalEnemiesSlot stays unset, so the increase of 5 has nothing to draw from and must
// not fail on the missing slot.
TEST(MapController, NoExtraSlotWakesNothing) {
  LevelFixture level({{0, 0, 1}}, 1, -1);
  game::GameplayManager::EnemyIncreaseAmount = 5;
  level.Start();
  EXPECT_EQ(level.map->enemies.size(), 1u);
}

TEST(MapController, GreenScreenHidesTheBuildingsUntilShownAgain) {
  LevelFixture level({{0, 0, 1}}, 0, -1);
  game::BruskPanelController::IsGreenScreen = true;
  level.Start();
  EXPECT_FALSE(level.map->buildingsSlot->activeSelf());
  // The switch is still on at this point: it hides the buildings at the first run but does not
  // overrule a later explicit call.
  level.map->SetActiveBuildings(true);
  EXPECT_TRUE(level.map->buildingsSlot->activeSelf());
  // The switch is static and outlives the fixture, so it is put back for whatever runs next in the
  // process.
  game::BruskPanelController::IsGreenScreen = false;
}

// Both paths that touch the buildings are tried with buildingsSlot unset: the first run under the
// switch and the direct call.
TEST(MapController, WithoutBuildingsTheSwitchDoesNothing) {
  LevelFixture level({{0, 0, 1}}, 0, -1, false);
  game::BruskPanelController::IsGreenScreen = true;
  level.Start();
  level.map->SetActiveBuildings(false);
  EXPECT_FALSE(level.map->buildingsSlot);
  game::BruskPanelController::IsGreenScreen = false;
}

// The list keeps its size and its indices when an enemy goes, so code that walks it has to test
// each entry before using it.
TEST(MapController, DestroyedEnemiesStayListedAsEmptyEntries) {
  LevelFixture level({{0, 0, 1}}, 2, -1);
  level.Start();
  level.world().Destroy(&level.own[0]->gameObject());
  level.driver.Step();
  ASSERT_EQ(level.map->enemies.size(), 2u);
  EXPECT_FALSE(level.map->enemies[0]);
  EXPECT_TRUE(level.map->enemies[1]);
}

// No step is taken, so the length cannot come from the lists filled at the first run. Ticking the
// box works as a command: the pass stores the length and clears the tick.
TEST(MapController, TheLengthPassMeasuresFromTheOriginOnlyWhenTicked) {
  LevelFixture level({{0, 0, 3}, {0, 0, 7}}, 0, -1);
  level.map->OnValidate();
  EXPECT_EQ(level.map->moveDistance, 0.0f) << "not ticked";
  engine::Editing::Scope editing;
  level.map->validateDistance = true;
  level.map->OnValidate();
  EXPECT_FLOAT_EQ(level.map->moveDistance, 7.0f) << "3 from the origin plus 4";
  EXPECT_FALSE(level.map->validateDistance) << "a one-shot command";
}

TEST(MapController, TheLengthPassFollowsTurns) {
  LevelFixture level({{3, 0, 4}, {3, 0, 10}, {0, 4, 10}}, 0, -1);
  // The legs are (3, 0, 4) from the origin, 6 along z, then 3 back in x with 4 up, giving 5, 6 and
  // 5. The last leg shows that height counts.
  EXPECT_FLOAT_EQ(level.map->MeasureRoute(), 5.0f + 6.0f + 5.0f);
}

TEST(MapController, GuideLinesRunFromTheOriginThroughEveryPointLifted) {
  LevelFixture level({{0, 0, 3}, {2, 0, 3}}, 0, -1);
  // Two points give two lines, because the first line starts at the origin and not at the first
  // point. Both ends are raised by 0.02 in y.
  const auto lines = level.map->GuideSegments();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, Vec3(0, 0.02f, 0));
  EXPECT_EQ(lines[0].second, Vec3(0, 0.02f, 3));
  EXPECT_EQ(lines[1].first, Vec3(0, 0.02f, 3));
  EXPECT_EQ(lines[1].second, Vec3(2, 0.02f, 3));
  // A route without points draws nothing, not even a line at the origin. This fixture makes its
  // own world current, so the first level is left alone from here on.
  LevelFixture empty({}, 0, -1);
  EXPECT_TRUE(empty.map->GuideSegments().empty());
}

}  // namespace
