#include "game/weapons/weapon_components.h"

#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/weapons/circular_collider_generator.h"
#include "game/weapons/tip_controller.h"
#include "game/weapons/weapon_animation_controller.h"
#include "game/weapons/weapon_collision.h"

namespace game {

void RegisterWeaponComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;

  ComponentRegistry::Register<TipController>();
  ComponentRegistry::Register<WeaponCollision>();
  ComponentRegistry::Register<WeaponAnimationController>();
  ComponentRegistry::Register<CircularColliderGenerator>();

  MethodRegistry::Add<TipController>("Throw", &TipController::Throw);
  MethodRegistry::Add<TipController>("StartThrow", &TipController::StartThrow);
  MethodRegistry::Add<TipController>("ResetTip", &TipController::ResetTip);
  MethodRegistry::Add<WeaponAnimationController>("InvokeEvent", &WeaponAnimationController::InvokeEvent);
  MethodRegistry::Add<CircularColliderGenerator>("Generate", &CircularColliderGenerator::Generate);
}

}  // namespace game
