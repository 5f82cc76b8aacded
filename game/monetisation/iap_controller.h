#pragma once
// The no-ads purchase: connects to the purchasing service as soon as it can,
// registers the game's products, buys the no-ads product from its button,
// restores earlier purchases where the platform can, and switches
// advertisements off when the service reports the no-ads product bought.
// Every step writes one line with fixed wording to the log.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "services/purchase_service.h"

#include <string>

namespace game {

class IAPController : public engine::Behaviour, public services::StoreListener {
  ENGINE_COMPONENT(IAPController)

 public:
  // Global: a controller made with a later scene finds them set.
  static inline services::StoreController* m_StoreController = nullptr;
  static inline services::StoreExtensions* m_StoreExtensionProvider = nullptr;

  static IAPController* Instance();

  std::string kProductIDConsumable = "consumable";
  std::string ios_No_ADs = "com.Morvandel.Pellomar.noads";
  std::string android_No_ADs = "com.Morvandel.Pellomar.no_ads";  // used on every platform
  std::string kProductIDSubscription = "subscription";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Another scene was loaded (the controller listens from its creation to
  // its destruction): try again if the store is not up yet.
  void onSceneLoaded(int buildIndex);
  void InitializePurchasing();
  bool IsInitialized() const;
  void BuyNoAds();
  void BuyProductID(const std::string& productId);
  std::string GetPruductPriceFromStore(const std::string& productId) const;
  void RestorePurchases();

  // --- the purchasing service's listener ---
  void OnInitialized(services::StoreController& controller, services::StoreExtensions& extensions) override;
  void OnInitializeFailed(services::InitializationFailureReason reason) override;
  services::PurchaseProcessingResult ProcessPurchase(const services::Product& product) override;
  void OnPurchaseFailed(const services::Product& product, services::PurchaseFailureReason reason) override;

  // Forgets the store controller (the services were closed: tests, restarts).
  static void ResetStore();

 private:
  static inline engine::Ref<IAPController> _instance;
  bool listening_ = false;     // the service knows this component as its listener
  bool initializing_ = false;  // an initialisation is in flight
  int sceneLoadedListener_ = 0;
};

}  // namespace game
