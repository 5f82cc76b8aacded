/*
 * Keeps the connection to the store and passes purchases between the game and the purchasing
 * service. Start and later scene loads call InitializePurchasing while no store pointer is held,
 * and the service answers through OnInitialized or OnInitializeFailed. Buying, price lookup and
 * restoring go ahead only while IsInitialized holds. A purchase goes out through BuyProductID, and
 * its outcome arrives separately in ProcessPurchase or OnPurchaseFailed.
 */
#include "game/monetisation/iap_controller.h"

#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "services/services.h"

#include <vector>

namespace game {

// Looks the controller up only while the cached reference is empty. The result can be null, for
// instance when there is no current world, so callers have to test it.
IAPController* IAPController::Instance() {
  if (!_instance)
    if (engine::World* world = engine::World::Current()) _instance = world->FindObjectOfType<IAPController>(true);
  return _instance.get();
}

void IAPController::ResetStore() {
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
}

void IAPController::VisitFields(engine::FieldVisitor& v) {
  v.Field("kProductIDConsumable", kProductIDConsumable);
  v.Field("ios_No_ADs", ios_No_ADs);
  v.Field("android_No_ADs", android_No_ADs);
  v.Field("kProductIDSubscription", kProductIDSubscription);
}

void IAPController::Awake() {
  // The first controller to wake keeps the slot; a later one does not displace it while it is set.
  if (!_instance) _instance = this;
  // The lambda holds a bare this, so OnDestroy must remove the listener before the component goes.
  sceneLoadedListener_ = world().AddSceneLoadedListener([this](int buildIndex) { onSceneLoaded(buildIndex); });
}

void IAPController::Start() {
  if (!m_StoreController) InitializePurchasing();
}

void IAPController::OnDestroy() {
  if (sceneLoadedListener_ != 0) world().RemoveSceneLoadedListener(sceneLoadedListener_);
  sceneLoadedListener_ = 0;
  // Only a controller that handed itself to the service in InitializePurchasing takes itself off
  // again.
  if (listening_) services::Services::GetPurchases().RemoveListener(*this);
  listening_ = false;
}

void IAPController::onSceneLoaded(int /*buildIndex*/) {
  if (!m_StoreController) InitializePurchasing();
}

bool IAPController::IsInitialized() const {
  // The controller belongs to the service that handed it out; once that
  // service is no longer up, it must not be used.
  return m_StoreController && m_StoreExtensionProvider && services::Services::GetPurchases().IsInitialized();
}

void IAPController::InitializePurchasing() {
  // Start and a scene load can both arrive before the service has answered; initializing_ stops
  // the second from starting another attempt.
  if (IsInitialized() || initializing_) return;
  std::vector<services::ProductDefinition> products{
      {kProductIDConsumable, services::ProductType::Consumable},
      {android_No_ADs, services::ProductType::NonConsumable},
  };
  // Both flags are set before the call. If the service answered inside Initialize, setting
  // initializing_ afterwards would leave it true and block later attempts.
  initializing_ = true;
  listening_ = true;
  services::Services::GetPurchases().Initialize(*this, std::move(products));
}

void IAPController::BuyNoAds() { BuyProductID(android_No_ADs); }

void IAPController::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    engine::log::Info("BuyProductID FAIL. Not initialized.");
    return;
  }
  // The lookup can give null for an unknown identifier, so the product is tested before its fields
  // are read.
  const services::Product* product = m_StoreController->WithId(productId);
  if (!product || !product->availableToPurchase) {
    engine::log::Info(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  engine::log::Info("Purchasing product asychronously: '{}'", product->id);
  m_StoreController->InitiatePurchase(product->id);
}

std::string IAPController::GetPruductPriceFromStore(const std::string& productId) const {
  // An empty string means there is no price yet. NoAdsPriceLabel relies on this and asks again on
  // its next update.
  if (!IsInitialized() || m_StoreController->products().empty()) return std::string();
  const services::Product* product = m_StoreController->WithId(productId);
  return product ? product->localizedPriceString : std::string();
}

void IAPController::RestorePurchases() {
  if (!IsInitialized()) {
    engine::log::Info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  const std::string platform = services::Services::GetPurchases().PlatformName();
  // The names are compared exactly; a platform reported as "Android", for example, falls through
  // to the log line at the end.
  if (platform == "iOS" || platform == "Mac OS X" || platform == "macOS") {
    engine::log::Info("RestorePurchases started ...");
    // The callback captures nothing and only logs, so it does not depend on this controller still
    // existing.
    m_StoreExtensionProvider->RestoreTransactions([](bool result) {
      engine::log::Info("RestorePurchases continuing: {}. If no further messages, no purchases available to restore.",
                        result ? "True" : "False");
    });
    return;
  }
  engine::log::Info("RestorePurchases FAIL. Not supported on this platform. Current = {}", platform);
}

void IAPController::OnInitialized(services::StoreController& controller, services::StoreExtensions& extensions) {
  engine::log::Info("OnInitialized: PASS");
  initializing_ = false;
  // Only the addresses are kept, which is why IsInitialized also asks the service whether it is
  // still up.
  m_StoreController = &controller;
  m_StoreExtensionProvider = &extensions;
}

void IAPController::OnInitializeFailed(services::InitializationFailureReason reason) {
  // Clearing the flag lets the next scene load try again, since the store pointer is still null.
  initializing_ = false;
  engine::log::Info("OnInitializeFailed InitializationFailureReason:{}", services::ToString(reason));
}

// Returns Complete on both paths, so an unrecognized product is logged and finished as well. The
// no-ads purchase goes through the gameplay manager when there is one, and otherwise straight into
// the static flag and the save.
services::PurchaseProcessingResult IAPController::ProcessPurchase(const services::Product& product) {
  if (product.id == android_No_ADs) {
    engine::log::Info("ProcessPurchase: PASS. Product: '{}'", product.id);
    if (GameplayManager* manager = GameplayManager::Main()) {
      manager->PurchaseNoAds();
    } else {
      // Reported as complete, so the store will not tell us again: keep it.
      GameplayManager::NoAdsPurchased = true;
      SaveLoad::SetInt("NoAdsBought", 1);
    }
  } else {
    engine::log::Info("ProcessPurchase: FAIL. Unrecognized product: '{}'", product.id);
  }
  return services::PurchaseProcessingResult::Complete;
}

void IAPController::OnPurchaseFailed(const services::Product& product, services::PurchaseFailureReason reason) {
  engine::log::Info("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}", product.storeSpecificId,
                    services::ToString(reason));
}

}  // namespace game
