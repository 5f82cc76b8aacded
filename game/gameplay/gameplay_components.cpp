/*
 * Makes component types and GameplayManager methods known to the engine's registries under fixed
 * names, so that content can refer to them. Component types are registered first, then the methods
 * that buttons and panels call. The quoted names are the link to content: renaming a C++ method is
 * harmless as long as its string stays.
 */
#include "game/gameplay/gameplay_components.h"

#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/gameplay/charge_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/tester/brusk_panel_controller.h"

namespace game {

void RegisterGameplayComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;

  ComponentRegistry::Register<GameplayManager>();
  ComponentRegistry::Register<ChargeController>();
  // The tester panel has no registration of its own.
  ComponentRegistry::Register<BruskPanelController>();

  // What the start button, the panels and the tutorial popup are bound to.
  MethodRegistry::Add<GameplayManager>("BeginGameplay", &GameplayManager::BeginGameplay);
  MethodRegistry::Add<GameplayManager>("Finish", &GameplayManager::Finish);
  MethodRegistry::Add<GameplayManager>("OpenVictoryPanel", &GameplayManager::OpenVictoryPanel);
  MethodRegistry::Add<GameplayManager>("Victory", &GameplayManager::Victory);
  // Defeat takes a bool (whether to load the map), while RequestPowerUp, SetPowerUp, SetHapticType
  // and SetOtherLevel take an int, so a control bound to one of these has to supply a matching
  // argument.
  MethodRegistry::Add<GameplayManager>("Defeat", &GameplayManager::Defeat);
  MethodRegistry::Add<GameplayManager>("PlayDeathAd", &GameplayManager::PlayDeathAd);
  MethodRegistry::Add<GameplayManager>("RequestPowerUp", &GameplayManager::RequestPowerUp);
  MethodRegistry::Add<GameplayManager>("SetPowerUp", &GameplayManager::SetPowerUp);
  MethodRegistry::Add<GameplayManager>("SetHapticType", &GameplayManager::SetHapticType);
  MethodRegistry::Add<GameplayManager>("NoAdsClicked", &GameplayManager::NoAdsClicked);
  MethodRegistry::Add<GameplayManager>("PurchaseNoAds", &GameplayManager::PurchaseNoAds);
  MethodRegistry::Add<GameplayManager>("PlayHaptic", &GameplayManager::PlayHaptic);
  MethodRegistry::Add<GameplayManager>("SetOtherLevel", &GameplayManager::SetOtherLevel);
  MethodRegistry::Add<GameplayManager>("ResetLevel", &GameplayManager::ResetLevel);
}

}  // namespace game
