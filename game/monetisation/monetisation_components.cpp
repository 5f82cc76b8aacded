/*
 * Fills the engine's registries with four component types and three methods, each method under a
 * text name that content refers to.
 */
#include "game/monetisation/monetisation_components.h"

#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/monetisation/banner_frame.h"
#include "game/monetisation/iap_controller.h"
#include "game/monetisation/no_ads_price_label.h"
#include "game/monetisation/reward_controller.h"

namespace game {

void RegisterMonetisationComponents() {
  using engine::ComponentRegistry;
  using engine::MethodRegistry;

  ComponentRegistry::Register<RewardController>();
  ComponentRegistry::Register<BannerFrame>();
  ComponentRegistry::Register<IAPController>();
  ComponentRegistry::Register<NoAdsPriceLabel>();

  // The strings are the names that bindings look up, so renaming a C++ method must leave its
  // string alone, or content using the old name no longer matches.
  MethodRegistry::Add<BannerFrame>("ShowHideFrame", &BannerFrame::ShowHideFrame);
  MethodRegistry::Add<IAPController>("BuyNoAds", &IAPController::BuyNoAds);
  MethodRegistry::Add<IAPController>("RestorePurchases", &IAPController::RestorePurchases);
}

}  // namespace game
