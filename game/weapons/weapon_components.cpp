/*
 * Start-up registration in two steps: first the component types, then the methods that content can
 * bind by name. A method is entered under its class and a string, so the same string can serve
 * several classes. The strings are what bindings refer to, so renaming a C++ method leaves them
 * intact as long as its string here stays the same.
 */
#include "game/weapons/weapon_components.h"

#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/weapons/circular_collider_generator.h"
#include "game/weapons/drill_wall_controller.h"
#include "game/weapons/drill_wall_part.h"
#include "game/weapons/extend_trigger.h"
#include "game/weapons/gameplay_tip_controller.h"
#include "game/weapons/ragdoll_whip.h"
#include "game/weapons/throw_tip_controller.h"
#include "game/weapons/throw_tip_finish.h"
#include "game/weapons/tip_controller.h"
#include "game/weapons/weapon_animation_controller.h"
#include "game/weapons/weapon_collision.h"
#include "game/weapons/weapon_drill_controller.h"
#include "game/weapons/whip_controller.h"

namespace game {

void RegisterWeaponComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;

  ComponentRegistry::Register<TipController>();
  ComponentRegistry::Register<WeaponCollision>();
  ComponentRegistry::Register<WeaponAnimationController>();
  ComponentRegistry::Register<CircularColliderGenerator>();
  ComponentRegistry::Register<WhipController>();
  ComponentRegistry::Register<RagdollWhip>();
  ComponentRegistry::Register<WeaponDrillController>();
  ComponentRegistry::Register<DrillWallController>();
  ComponentRegistry::Register<DrillWallPart>();
  ComponentRegistry::Register<ExtendTrigger>();
  ComponentRegistry::Register<ThrowTipController>();
  ComponentRegistry::Register<GameplayTipController>();
  ComponentRegistry::Register<ThrowTipFinish>();

  MethodRegistry::Add<TipController>("Throw", &TipController::Throw);
  // StartThrow only sets the flag that tightens the hold, while Throw releases the bodies. The two
  // names are easy to mix up in a binding, and the wrong one would throw at the gate.
  MethodRegistry::Add<TipController>("StartThrow", &TipController::StartThrow);
  MethodRegistry::Add<TipController>("ResetTip", &TipController::ResetTip);
  MethodRegistry::Add<WeaponAnimationController>("InvokeEvent", &WeaponAnimationController::InvokeEvent);
  MethodRegistry::Add<CircularColliderGenerator>("Generate", &CircularColliderGenerator::Generate);
  MethodRegistry::Add<DrillWallController>("EvaluateMoveCounter", &DrillWallController::EvaluateMoveCounter);
  MethodRegistry::Add<DrillWallPart>("Kill", &DrillWallPart::Kill);
  // A binding to the lance tip's Throw already reaches this method while the variant is active,
  // because TipController::Throw calls it.
  MethodRegistry::Add<ThrowTipController>("Throw", &ThrowTipController::Throw);
  MethodRegistry::Add<GameplayTipController>("Throw", &GameplayTipController::Throw);
  MethodRegistry::Add<GameplayTipController>("SetActiveDrag", &GameplayTipController::SetActiveDrag);
}

}  // namespace game
