// The weapon's animation event relay, and the throw clip reaching the lance
// tip through it as the content binds it.
#include "game/weapons/weapon_animation_controller.h"

#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "services/scoped_services.h"
#include "weapons_scene.h"

#include <fstream>

namespace weapons_test {
namespace {

using game::WeaponAnimationController;

TEST(WeaponAnimationEvent, BoundActionsRunInBindingOrder) {
  WeaponsScene s;
  engine::GameObject* weapon = s.world().CreateObject("Weapon");
  auto* relay = weapon->AddComponent<WeaponAnimationController>();
  engine::GameObject* marker = s.world().CreateObject("Marker");
  relay->animationTrigger.actions = {{marker, "SetActive", false}, {marker, "SetActive", true}};
  marker->SetActive(false);
  relay->InvokeEvent();
  EXPECT_TRUE(marker->activeSelf()) << "the later binding has the last word";
  relay->animationTrigger.actions = {{marker, "SetActive", true}, {marker, "SetActive", false}};
  relay->InvokeEvent();
  EXPECT_FALSE(marker->activeSelf());
}

// A weapon template as content binds it: the animator plays the weapon
// controller, whose throw clip calls InvokeEvent at its release marker; the
// relay is bound to the tip's Throw. Firing the "Throw" trigger throws.
TEST(WeaponAnimationEvent, TheThrowClipsReleaseMarkerThrowsTheTip) {
  WeaponsScene s;
  const auto folder = services::MakeTempFolder("weapon-template");
  const auto file = folder / "Weapon.json";
  std::ofstream(file) << R"({"format": 1, "root": {"id": 1, "name": "Weapon",
      "components": [
        {"type": "Animator", "fields": {"controller": "Assets/Animations/Controllers/Weapon"}},
        {"type": "WeaponAnimationController", "fields": {"animationTrigger": [{"target": 2, "method": "Throw"}]}}],
      "children": [{"id": 2, "name": "Tip", "components": [{"type": "TipController",
        "fields": {"throwDirection": [0, 0, 1], "throwSpeedMultiplier": 4, "throwSpeedMax": 50, "throwLevelCap": 10}}]}]}})";
  engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
  engine::LoadErrors errors;
  auto weaponTemplate = engine::Template::LoadFile(file.string(), errors);
  ASSERT_TRUE(weaponTemplate) << errors.Lines().front();
  engine::GameObject* weapon = weaponTemplate->Instantiate(s.world());
  ASSERT_NE(weapon, nullptr);
  auto* tip = weapon->transform().Find("Tip")->gameObject().GetComponent<TipController>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->throwLevelCap, 10);
  EXPECT_EQ(tip->throwSpeedMax, 50.0f);

  tip->StartThrow();
  s.Steps(5);
  const int soundsBefore = s.source->oneShotCount();
  weapon->GetComponent<engine::Animator>()->SetTrigger("Throw");
  s.Wait(0.5f);
  EXPECT_EQ(s.source->oneShotCount(), soundsBefore) << "released before the marker";
  s.Wait(0.2f);
  EXPECT_EQ(s.source->lastOneShot(), s.audio->_throw.asset);
  s.Wait(0.6f);
  EXPECT_TRUE(s.Finished());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace weapons_test
