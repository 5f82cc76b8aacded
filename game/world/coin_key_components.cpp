/*
 * Fills two engine tables for three components: the component registry takes the types, and the
 * method registry takes three methods under string names, so whatever looks a method up depends on
 * these exact spellings.
 */
#include "game/world/coin_key_components.h"

#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/world/coin_collider.h"
#include "game/world/coin_controller.h"
#include "game/world/key_controller.h"

namespace game {

void RegisterCoinAndKeyComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;

  ComponentRegistry::Register<CoinCollider>();
  ComponentRegistry::Register<CoinController>();
  ComponentRegistry::Register<KeyController>();

  MethodRegistry::Add<CoinController>("BuildRow", &CoinController::BuildRow);
  MethodRegistry::Add<CoinController>("ColorRow", &CoinController::ColorRow);
  MethodRegistry::Add<KeyController>("Particle", &KeyController::Particle);
}

}  // namespace game
