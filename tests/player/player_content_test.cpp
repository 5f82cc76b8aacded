// The player rig as content authors it: a scene file with the character, its
// weapon, ragdoll, tip and labels, the camera with its pivots and the drag input.
#include "engine/assets/template.h"
#include "engine/scene/component_registry.h"
#include "game/shared/content_types.h"
#include "player_fixture.h"

namespace player_test {
namespace {

// Component references are written as object ids and resolved by the type of the field: weaponBody
// and weaponCollider both say 2 and yield the Rigidbody and the BoxCollider of that one object.
// Both camera pivots may likewise share object 10. The turnDamp field is left out on purpose,
// since the test reads its default, so adding it here would defeat that check. The values checked
// below are tied to these numbers.
constexpr const char* kScene = R"({"objects": [
  {"id": 1, "name": "Player", "components": [
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "PlayerController", "fields": {
      "weaponBody": 2, "weaponCollider": 2, "ragdollPivot": 3, "tipController": 5,
      "countdownText": 6, "reviveButton": 7, "deathCountdown": 4, "moveSpeed": 7.5,
      "weaponLimitY": 40, "canOverride": false, "reviveImmunityTime": 1.5,
      "ragdollVelocity": [0, 1, 4], "mainWeapon": 8, "pushWeapon": 9}}],
   "children": [
    {"id": 2, "name": "Weapon", "position": [0.3, 1.2, 0.5], "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "BoxCollider"}],
     "children": [
      {"id": 5, "name": "Tip", "active": false, "components": [{"type": "TipController"}]},
      {"id": 8, "name": "Main"},
      {"id": 9, "name": "Push", "active": false}]},
    {"id": 3, "name": "Ragdoll", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}],
     "children": [{"id": 4, "name": "Head", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]},
    {"id": 10, "name": "FpsPivot", "position": [0, 1.7, 0.2]}]},
  {"id": 6, "name": "Countdown", "components": [{"type": "Text"}]},
  {"id": 7, "name": "ReviveButton", "active": false},
  {"id": 11, "name": "Camera", "components": [{"type": "CameraController", "fields": {
    "fpsPivot": 10, "tpsPivot": 10, "interpolationSpeed": 0.25, "deathRotation": [30, 0, 0]}}]},
  {"id": 12, "name": "Input", "components": [{"type": "InputManager", "fields": {"sensitivity": 80}}]}
]})";

TEST(PlayerContent, TheRigLoadsFromASceneFileWithItsReferencesInPlace) {
  // A function-local static runs this lambda once per process, so repeating the test does not
  // register the types a second time.
  static const bool registered = [] {
    game::RegisterContentTypes();
    engine::ComponentRegistry::Register<engine::Text>();
    return true;
  }();
  (void)registered;
  services::ScopedServices services("{}");
  engine::HeadlessDriver driver(1, kScreenWidth, kScreenHeight);
  driver.world().MakeCurrent();

  // Parse problems are gathered here instead of being thrown, and the assertion below prints them
  // when no template comes back.
  engine::LoadErrors errors;
  auto scene = engine::Template::Parse(kScene, "Player.json", "Assets/Scenes/Player", errors);
  ASSERT_TRUE(scene) << testing::PrintToString(errors.Lines());
  scene->InstantiateAll(driver.world());
  // One frame has to pass first: weaponLocalPosition and ragdollBodies are not in the scene file,
  // the player fills them in itself.
  driver.Step(kStep);

  PlayerController* p = PlayerController::Main();
  // An ASSERT, because everything after it dereferences the pointer.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Rigidbody.get(), p->GetComponent<engine::Rigidbody>());
  ASSERT_TRUE(p->weaponBody && p->weaponCollider && p->tipController && p->countdownText);
  EXPECT_EQ(p->weaponBody->gameObject().name(), "Weapon");
  EXPECT_EQ(p->weaponCollider->gameObject().name(), "Weapon");
  // Taken from the position of object 2, not from a field of the controller.
  EXPECT_TRUE(engine::ApproxEqual(p->weaponLocalPosition, Vec3(0.3f, 1.2f, 0.5f)));
  // The pivot counts as a limb along with its child: objects 3 and 4 make two.
  EXPECT_EQ(p->ragdollBodies.size(), 2u);
  for (const auto& limb : p->ragdollBodies) EXPECT_TRUE(limb->isKinematic());  // still until death
  EXPECT_EQ(p->deathCountdown, 4);
  EXPECT_FLOAT_EQ(p->moveSpeed, 7.5f);
  EXPECT_FLOAT_EQ(p->weaponLimitY, 40.0f);
  EXPECT_FALSE(p->canOverride);
  EXPECT_FLOAT_EQ(p->reviveImmunityTime, 1.5f);
  EXPECT_TRUE(engine::ApproxEqual(p->ragdollVelocity, Vec3(0.0f, 1.0f, 4.0f)));
  EXPECT_FLOAT_EQ(p->turnDamp, 0.5f);  // not authored: its default

  CameraController* c = CameraController::Main();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->fpsPivot->gameObject().name(), "FpsPivot");
  EXPECT_FLOAT_EQ(c->interpolationSpeed, 0.25f);
  EXPECT_TRUE(engine::ApproxEqual(c->deathRotation, Vec3(30.0f, 0.0f, 0.0f)));
  EXPECT_FLOAT_EQ(driver.world().FindObjectOfType<game::InputManager>()->sensitivity, 80.0f);

  // The power-up swap works on the loaded weapons, and death on the loaded labels.
  p->SetPowerUp(PlayerController::PowerUpType::Push);
  // Object 8 is authored active and object 9 inactive, so both flags have to flip for the swap to
  // pass.
  EXPECT_FALSE(p->mainWeapon->activeSelf());
  EXPECT_TRUE(p->pushWeapon->activeSelf());
  p->Death();
  // The authored count of 4 is shown by Death itself, with no frame in between.
  EXPECT_EQ(p->countdownText->text, "4");
  EXPECT_TRUE(p->reviveButton->activeSelf());
  // Empties the world while the services declared before the driver still exist, the same order
  // that PlayerRig keeps.
  driver.ResetWorld();
}

}  // namespace
}  // namespace player_test
