/*
 * Fills two registries for the shop: one with component types, one with the methods that content
 * binds to buttons by name. Types are registered first, then the methods. Most bindings lead to
 * the shop manager, the rest to the weapon and gift buttons.
 */
#include "game/shop/shop_components.h"

#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/shop/key_gift_button.h"
#include "game/shop/ui_particle_manager.h"
#include "game/shop/weapon_select_button.h"
#include "game/shop/weapon_select_manager.h"
#include "game/shop/weapon_select_visualizer.h"

namespace game {

void RegisterShopComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;
  using Shop = WeaponSelectManager;

  ComponentRegistry::Register<WeaponSelectManager>();
  ComponentRegistry::Register<WeaponSelectButton>();
  ComponentRegistry::Register<WeaponSelectVisualizer>();
  ComponentRegistry::Register<KeyGiftButton>();
  // The particle manager and the visualizer get no bound methods here; only their types are
  // registered.
  ComponentRegistry::Register<UIParticleManager>();

  // The shop panel, the box panel, the prize groups and the chest panel.
  MethodRegistry::Add<Shop>("EnablePanel", &Shop::EnablePanel);
  // The string is the name content uses, separate from the C++ name: renaming the method is
  // harmless to content, changing the string breaks its bindings.
  MethodRegistry::Add<Shop>("SetSelectedWeapon", &Shop::SetSelectedWeapon);
  // UnlockWeapon is overloaded, so the cast picks the version without arguments.
  MethodRegistry::Add<Shop>("UnlockWeapon", static_cast<void (Shop::*)()>(&Shop::UnlockWeapon));
  MethodRegistry::Add<Shop>("AcceptBox", &Shop::AcceptBox);
  MethodRegistry::Add<Shop>("AcceptBoxFree", &Shop::AcceptBoxFree);
  MethodRegistry::Add<Shop>("DeclineBox", &Shop::DeclineBox);
  MethodRegistry::Add<Shop>("BoxPanelClose", &Shop::BoxPanelClose);
  MethodRegistry::Add<Shop>("AcceptCoin", &Shop::AcceptCoin);
  MethodRegistry::Add<Shop>("DeclineCoin", &Shop::DeclineCoin);
  MethodRegistry::Add<Shop>("AcceptFillBox", &Shop::AcceptFillBox);
  MethodRegistry::Add<Shop>("WatchKeyAd", &Shop::WatchKeyAd);
  MethodRegistry::Add<Shop>("CloseKeyPanel", &Shop::CloseKeyPanel);
  MethodRegistry::Add<WeaponSelectButton>("Select", &WeaponSelectButton::Select);
  MethodRegistry::Add<WeaponSelectButton>("Unlock", &WeaponSelectButton::Unlock);
  MethodRegistry::Add<KeyGiftButton>("OnPress", &KeyGiftButton::OnPress);
}

}  // namespace game
