// The zone's sky and fog: the look of the zone being played goes into the
// scene settings, a zone without a look falls back to the first, and the
// tester's green screen keeps its own sky.
#include "engine/scene/scene_settings.h"
#include "game/world/zone_atmosphere.h"
#include "world_scene.h"

namespace world_test {
namespace {

using engine::Vec4;

game::ZoneAtmosphere::Look MakeLook(const char* name, float shade, float fogStart, float fogEnd) {
  game::ZoneAtmosphere::Look look;
  look.name = name;
  look.skyTop = Vec4(shade, 0.1f, 0.2f, 1.0f);
  look.skyBottom = Vec4(0.3f, shade, 0.4f, 1.0f);
  look.ambient = Vec4(0.5f, 0.5f, shade, 1.0f);
  look.fogColor = Vec4(shade, shade, 0.6f, 1.0f);
  look.fogStart = fogStart;
  look.fogEnd = fogEnd;
  return look;
}

struct AtmosphereScene : WorldScene {
  AtmosphereScene() {
    game::GameplayManager::ResetSharedState();
    engine::World::Construction build(world());
    engine::GameObject* pivot = world().CreateObject("MapPivot");
    manager->mapPivot = &pivot->transform();
    manager->zones.resize(3);
    world().CreateObject("Placed level", &pivot->transform());
    atmosphere = world().CreateObject("Atmosphere")->AddComponent<game::ZoneAtmosphere>();
    // Zone 3 has no look of its own; zone 2's fog is authored ending before it starts.
    atmosphere->looks = {MakeLook("City", 0.9f, 25.0f, 110.0f), MakeLook("Harbour", 0.2f, 40.0f, 30.0f)};
    world().settings().skyMaterial = "Assets/Materials/World/Sky";
  }
  ~AtmosphereScene() { game::GameplayManager::ResetSharedState(); }
  game::ZoneAtmosphere* atmosphere = nullptr;
};

TEST(ZoneAtmosphere, TheZoneBeingPlayedShowsItsLookAndAZoneWithoutOneShowsTheFirst) {
  struct Case {
    int savedLevel;
    int shownZone;
    float skyTopRed;
    float fogEnd;
    bool warned;
  } const cases[] = {
      {0, 0, 0.9f, 110.0f, false},  // zone 1
      {7, 1, 0.2f, 41.0f, false},   // zone 2: the fog ends a metre past its start
      {12, 2, 0.9f, 110.0f, true},  // zone 3: no look authored, the first shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedLevel);
    AtmosphereScene scene;
    engine::log::Capture log;
    game::GameplayManager::level = c.savedLevel;
    scene.Step();
    const engine::SceneSettings& s = scene.world().settings();
    EXPECT_EQ(scene.atmosphere->shownZone(), c.shownZone);
    EXPECT_TRUE(s.skyMaterial.empty()) << "a sky material would hide the zone's colours";
    EXPECT_FLOAT_EQ(s.skyTop.r, c.skyTopRed);
    EXPECT_FLOAT_EQ(s.fogColor.r, c.skyTopRed);
    EXPECT_FLOAT_EQ(s.ambient.b, c.skyTopRed);
    EXPECT_TRUE(s.fog);
    EXPECT_FLOAT_EQ(s.fogEnd, c.fogEnd);
    EXPECT_EQ(log.Contains("ZoneAtmosphere: zone 3 has no look (2 authored)"), c.warned);
  }
}

TEST(ZoneAtmosphere, TheGreenScreenKeepsItsSkyAndTheZoneLookComesBackWhenItIsOff) {
  AtmosphereScene scene;
  game::GameplayManager::level = 5;  // zone 2
  game::BruskPanelController::IsGreenScreen = true;
  scene.Step();
  EXPECT_EQ(scene.world().settings().skyMaterial, "Assets/Materials/World/Sky");
  EXPECT_EQ(scene.atmosphere->shownZone(), -1);
  game::BruskPanelController::IsGreenScreen = false;
  scene.Step();
  EXPECT_EQ(scene.atmosphere->shownZone(), 1);
  EXPECT_FLOAT_EQ(scene.world().settings().skyTop.r, 0.2f);
  game::BruskPanelController::ResetSwitches();
}

}  // namespace
}  // namespace world_test
