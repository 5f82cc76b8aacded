// A whole level run on the headless driver, from the start tap to the level's
// completion: a small authored scene (the gameplay flow, the player with its
// weapon, lance tip and throw animation, the camera rig, the shop and the
// sound player) and a small authored level (ground, route, a coin, one enemy
// from the game's enemy template, the "Victory" and "Throw" gates). The
// player runs, sweeps the coin, skewers the enemy from the "Victory" gate on,
// stops at the "Throw" gate while the user taps, and the throw clip's release
// marker throws the enemy; once it rests the shop shows the victory panel.
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "game/player/player_controller.h"
#include "weapons_scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace weapons_test {
namespace {

namespace fs = std::filesystem;

// Runs the game's own code through one level and checks each stage as it is reached. The scene is
// parsed straight from the string below, while the level is written as JSON into a temporary asset
// folder that becomes the resource root, so the game finds it by name as it would any level. The
// test then only taps and steps time: it waits for a state the game reaches by itself, with an
// upper limit on each wait, and asserts before moving on. Later stages build on earlier ones, so
// their order matters, and so does the clearing of static state before the scene exists.
constexpr int kWidth = 1080, kHeight = 1920;

// Objects refer to each other by id, either bare or with a component type, so an id changed here
// must be changed in each field that uses it. The level name "Finish Run" must match the file that
// AssetFolder writes. The tip starts inactive because its activation is how the test sees the
// "Victory" gate. In the player's space the tip sits 0.35 + 3.4 = 3.75 ahead, a reach on which the
// level's distances depend.
constexpr const char* kScene = R"({"format": 1, "objects": [
  {"id": 1, "name": "Gameplay", "components": [{"type": "GameplayManager", "fields": {
      "mapPivot": 2, "zones": [{"name": "Zone 1", "levels": [{"refName": "Finish Run"}]}],
      "startButton": 31, "victoryPanel": 32, "defeatPanel": 33, "tapFastPanel": 34, "powerUpPanel": 35,
      "canvas": 30, "deathTimer": 1, "powerUpStartDefault": 99, "enemyHealthBarActiveDefault": false}}],
   "children": [{"id": 2, "name": "MapPivot"}]},
  {"id": 10, "name": "Player", "tag": "Player", "layer": "Player", "components": [
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.35, "height": 1.8, "isTrigger": true}},
    {"type": "PlayerController", "fields": {
      "tipController": {"id": 14, "component": "TipController"},
      "weaponAnimator": {"id": 11, "component": "Animator"},
      "weaponBody": {"id": 11, "component": "Rigidbody"},
      "weaponCollider": {"id": 12, "component": "BoxCollider"}, "mainWeapon": 12,
      "chargeParticle": 19, "chargeIndicatorPanel": 36, "powerTarget": 37,
      "moveSpeed": 6, "chargeSpeed": 9, "stopDistance": 3, "turnDistance": 9,
      "increaseAmount": 0.15, "decreasePerSec": 0.3, "slowTimeAmount": 0.25}}],
   "children": [
    {"id": 11, "name": "Weapon", "tag": "Weapon", "layer": "Weapon", "position": [0.28, 1.25, 0.35], "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false, "constraints": 14}},
      {"type": "Animator", "fields": {"controller": "Assets/Animations/Controllers/Weapon"}},
      {"type": "WeaponAnimationController", "fields": {
        "animationTrigger": [{"target": {"id": 14, "component": "TipController"}, "method": "Throw"}]}}],
     "children": [{"id": 13, "name": "Pole", "tag": "Weapon", "layer": "Weapon", "children": [
      {"id": 12, "name": "Main", "tag": "Weapon", "layer": "Weapon", "components": [
        {"type": "BoxCollider", "fields": {"center": [0, 0, 1.75], "size": [0.16, 0.16, 3.5]}},
        {"type": "BoxCollider", "fields": {"center": [0, 0, 1.95], "size": [0.5, 0.5, 3.9], "isTrigger": true}},
        {"type": "WeaponCollision", "fields": {"collider": {"id": 12, "component": "BoxCollider"}}}]},
      {"id": 14, "name": "Tip", "tag": "Tip", "layer": "Weapon", "active": false, "position": [0, 0, 3.4], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.4, "isTrigger": true}},
        {"type": "TipController", "fields": {"top": 15, "bottom": 16, "maxMoveSpeed": 15,
          "throwDirection": [0, 0.35, 1], "throwSpeedMultiplier": 6, "throwSpeedMax": 40, "landingTimeMax": 8}}],
       "children": [{"id": 15, "name": "Top", "position": [0, 0, -0.4]},
                    {"id": 16, "name": "Bottom", "position": [0, 0, -2.6]}]}]}]},
    {"id": 17, "name": "FpsPivot", "position": [0, 1.7, 0.2]},
    {"id": 18, "name": "TpsPivot", "position": [0, 3, -4]},
    {"id": 20, "name": "DeathPivot", "position": [0, 4, -3]},
    {"id": 19, "name": "ChargeParticle", "active": false}]},
  {"id": 21, "name": "BeforeThrowPivot", "position": [0, 5, 30]},
  {"id": 22, "name": "Camera", "components": [{"type": "CameraController", "fields": {
    "fpsPivot": 17, "tpsPivot": 18, "deathPivot": 20, "beforeThrowPivot": 21}}]},
  {"id": 23, "name": "Input", "components": [{"type": "InputManager"}]},
  {"id": 24, "name": "Shop", "components": [{"type": "WeaponSelectManager"}]},
  {"id": 25, "name": "Audio", "components": [{"type": "AudioSource"}, {"type": "AudioManager", "fields": {
    "glass": "Assets/Audio/glass", "pike": "Assets/Audio/pike", "coin": "Assets/Audio/coin",
    "_throw": "Assets/Audio/throw", "hit": "Assets/Audio/hit"}}]},
  {"id": 30, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"id": 31, "name": "StartButton", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.25], "sizeDelta": [0, 0]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": {"id": 1, "component": "GameplayManager"}, "method": "BeginGameplay"}]}}]},
    {"id": 32, "name": "VictoryPanel", "active": false, "components": [{"type": "RectTransform"}]},
    {"id": 33, "name": "DefeatPanel", "active": false, "components": [{"type": "RectTransform"}]},
    {"id": 34, "name": "TapFastPanel", "active": false, "components": [{"type": "RectTransform"}]},
    {"id": 35, "name": "PowerUpPanel", "active": false, "components": [{"type": "RectTransform"}]},
    {"id": 36, "name": "ChargeIndicator", "active": false, "components": [{"type": "RectTransform"}],
     "children": [{"id": 37, "name": "Needle", "components": [{"type": "RectTransform"}]}]}]}
]})";

// The level: a ground slab, the route, a coin in the weapon's path, the enemy
// template placed ahead of the "Victory" gate, then the "Throw" gate with the
// finish marker.
nlohmann::json Level() {
  using nlohmann::json;
  // Reads the template from the source tree, so a change to the game's enemy reaches this test. If
  // the file can't be opened, the parse of the empty stream throws and the test fails here.
  json enemy = json::parse(std::ifstream(PELLOMAR_SOURCE_DIR "/assets/Prefabs/Enemies/Enemy.json"))["root"];
  // x 0.28 is the weapon's sideways offset, which puts the enemy in line with the lance. With the
  // player at the "Victory" gate, z 16, the tip reaches about 19.75, still short of 25, so it is
  // active before it meets the enemy; the "Throw" gate follows at 34.
  enemy["position"] = {0.28, 0, 25};
  auto point = [](int id, double z) { return json{{"id", id}, {"name", "Point"}, {"position", {0, 0, z}}}; };
  // Shared by both gates. It is 8 wide so that the player can't pass beside it.
  json trigger = {{"type", "BoxCollider"}, {"fields", {{"size", {8, 4, 0.5}}, {"isTrigger", true}}}};
  // In these brace lists a list becomes an object only if each element is a pair starting with a
  // string, and an array otherwise; hence the extra braces around a single component. Ids start at
  // 900000 to stay clear of the scene's, which end at 37. The route runs on to z 60, past the
  // "Throw" gate, so the run doesn't end for lack of points.
  return {{"format", 1},
          {"root",
           {{"id", 900000},
            {"name", "Finish Run"},
            {"components", {{{"type", "MapController"}, {"fields", {{"movementSlot", 900002}, {"enemySlot", 900003}}}}}},
            {"children",
             {{{"id", 900001}, {"name", "Ground"}, {"tag", "Ground"}, {"layer", "Ground"}, {"position", {0, -0.5, 60}},
               {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {30, 1, 160}}}}}}}},
              {{"id", 900002}, {"name", "Route"}, {"children", {point(900004, 10), point(900005, 20), point(900006, 60)}}},
              {{"id", 900003}, {"name", "Enemies"}, {"children", {enemy}}},
              {{"id", 900010}, {"name", "Coin"}, {"position", {0.28, 1.25, 8}},
               {"children",
                {{{"id", 900011}, {"name", "Collider"}, {"tag", "Coin"},
                  {"components", {{{"type", "SphereCollider"}, {"fields", {{"radius", 0.3}}}}}}}}}},
              {{"id", 900020}, {"name", "VictoryGate"}, {"tag", "Victory"}, {"position", {0, 1, 16}}, {"components", {trigger}}},
              {{"id", 900021}, {"name", "ThrowGate"}, {"tag", "Throw"}, {"position", {0, 1, 34}}, {"components", {trigger}}},
              {{"id", 900022}, {"name", "Finish"}, {"position", {0, 0, 34}},
               {"components", {{{"type", "ChargeController"}}}}}}}}}};
}

// An asset folder holding the game's own assets and the test level.
fs::path AssetFolder(const fs::path& under) {
  const fs::path root = under / "assets";
  // A real directory, not a link, so that the test level is written here and not into the source
  // tree.
  fs::create_directories(root / "Levels");
  // Links everything but "Levels", whose name is already taken by the directory above. Creating a
  // link that exists throws, so the folder must be fresh for each call.
  for (const auto& entry : fs::directory_iterator(PELLOMAR_SOURCE_DIR "/assets"))
    if (entry.path().filename() != "Levels") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
  // The temporary stream closes at the end of this statement, so the file is complete before
  // anything loads it.
  std::ofstream(root / "Levels" / "Finish Run.json") << Level().dump(1);
  return root;
}

TEST(FinishRun, AStartTapLeadsThroughSkeweringAndTheThrowToTheLevelsCompletion) {
  // Declared first so that it is destroyed last, after the driver and its world; its folder also
  // holds the asset tree.
  services::ScopedServices services("{}");
  // A static local is initialised once per process, so registration isn't repeated if the test
  // runs again.
  static const bool registered = [] {
    game::RegisterContentTypes();
    return true;
  }();
  (void)registered;
  // Static state outlives a test, so values left by another one in the same program are cleared
  // before the scene is built.
  game::GameplayManager::ResetSharedState();
  game::BruskPanelController::ResetSwitches();
  game::BruskPanelController::CanPlayAds = false;
  game::PlayerController::isDead = false;
  game::PlayerController::chargeAmount = 0.0f;
  // A leftover body would end the tap loop below before its first tap and satisfy the check after
  // it.
  TipController::thrownBodies.clear();
  // Must come before the scene is created, since its controller, sounds and level are looked up
  // under this root.
  engine::Resources::SetRoot(AssetFolder(services.folder()));
  game::SaveLoad::SetInt("TutorialLevelSave", 2);  // past the tutorials: the zone's level plays

  engine::HeadlessDriver driver(7, kWidth, kHeight);
  engine::World& world = driver.world();
  world.MakeCurrent();
  // The same step as the driver is given, so physics and frames advance at the same rate.
  world.time().SetFixedDeltaTime(kStep);
  engine::LoadErrors errors;
  auto scene = engine::Template::Parse(kScene, "FinishRun.json", "Assets/Scenes/FinishRun", errors);
  ASSERT_TRUE(scene) << testing::PrintToString(errors.Lines());
  scene->InstantiateAll(world);
  // The manager places the level during this first step; before it there is no current level and
  // no enemy to find.
  driver.Step(kStep);

  game::GameplayManager* manager = game::GameplayManager::Main();
  game::PlayerController* player = game::PlayerController::Main();
  TipController* tip = TipController::Main();
  ASSERT_TRUE(manager && player && tip);
  ASSERT_NE(manager->CurrentLevel(), nullptr) << "the level is placed at the first run";
  auto* enemy = world.FindObjectOfType<EnemyController>();
  ASSERT_NE(enemy, nullptr);
  // The first limb's body stands for the whole enemy when the flight is measured. It is kept as a
  // Ref because it is tested before each read there.
  engine::Ref<engine::Rigidbody> hips = enemy->limbs.front().ragdoll;
  auto* audioSource = world.FindObjectOfType<engine::AudioSource>();

  // The button is anchored over the lowest quarter of the canvas, 0 to 480 of 1920, so a tap at
  // height 150 lands on it.
  driver.Tap(engine::Vec2(kWidth / 2.0f, 150.0f), kStep);
  driver.Step(kStep);
  EXPECT_TRUE(player->running) << "the start button began the run";
  EXPECT_FALSE(manager->startButton->activeSelf());

  // Running: the coin in the weapon's path is swept up on the way.
  ASSERT_TRUE(driver.StepUntil([&] { return tip->gameObject().activeSelf(); }, 10.0f, kStep))
      << "the player never reached the \"Victory\" gate (at z " << player->transform().position().z << ")";
  // The level has a single coin, so a higher count would mean it was collected more than once.
  EXPECT_EQ(game::GameplayManager::collectedCoin, 1);

  // The charge run: the enemy meets the tip, dies and is carried.
  ASSERT_TRUE(driver.StepUntil([&] { return !tip->spikedEnemies.empty(); }, 5.0f, kStep)) << "nothing was skewered";
  // Death comes with the skewering, not with the later throw.
  EXPECT_TRUE(enemy->isDead);

  // The "Throw" gate: the tap-fast charge until the throw clip releases.
  ASSERT_TRUE(driver.StepUntil([&] { return tip->throwStarted; }, 5.0f, kStep)) << "the player never reached the \"Throw\" gate";
  int taps = 0;
  // Taps until the clip's marker calls the tip's Throw, which fills thrownBodies. The limit of 100
  // keeps a clip that never releases from looping for ever; the assert after the loop tells the
  // two endings apart.
  while (TipController::thrownBodies.empty() && taps < 100) {
    driver.Tap(engine::Vec2(kWidth / 2.0f, kHeight / 2.0f), kStep);
    driver.Step(kStep);
    ++taps;
  }
  ASSERT_FALSE(TipController::thrownBodies.empty()) << "the throw clip never released the tip";
  EXPECT_GT(game::PlayerController::chargeAmount, 0.5f) << "after " << taps << " taps";
  // The throw moves the enemy from the tip's list to thrownBodies, so it is never in both.
  EXPECT_TRUE(tip->spikedEnemies.empty());
  EXPECT_EQ(world.time().timeScale(), 1.0f) << "the throw ends the slow motion";
  // A lower bound, because the scene also has other clips that may play through the source.
  EXPECT_GE(audioSource->oneShotCount(), 3) << "coin, pike and throw (silent without a device)";

  // The flight: the body goes forward, and the level completes once it rests.
  float furthest = 0.0f;
  // The condition is evaluated as time advances, so it also records the flight. Its limit of 15
  // leaves room for the tip's landingTimeMax of 8, after which a body that won't settle no longer
  // holds the level up.
  ASSERT_TRUE(driver.StepUntil(
      [&] {
        // Keeps the maximum, not the last position, because the body may roll back before it
        // rests; if the body goes away, the value reached so far stands.
        if (hips) furthest = std::max(furthest, hips->position().z);
        return manager->victoryPanel->activeSelf();
      },
      15.0f, kStep))
      << "the level never completed";
  // A tip held at the gate reaches only about 34 + 3.75 = 37.75, so merely being carried can't
  // pass 45.
  EXPECT_GT(furthest, 45.0f) << "the enemy was thrown forward from the gate at z 34";
  // An empty list and a cleared flag show that the landing wait ran to its end, leaving the tip
  // ready for another throw.
  EXPECT_TRUE(TipController::thrownBodies.empty());
  EXPECT_FALSE(tip->throwStarted);
  // Done while the services and the scene template still exist. The raw pointers taken above must
  // not be used after it. A failed assert returns before this line and leaves the clean-up to the
  // destructors.
  driver.ResetWorld();
}

}  // namespace
}  // namespace weapons_test
