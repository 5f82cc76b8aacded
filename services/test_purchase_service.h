#pragma once
// The local test store: knows the game's products with a price text each,
// initialises and completes purchases after a delay, and can be told to fail.
// Restore is not available, as on this desktop platform.
#include "services/delayed_calls.h"
#include "services/purchase_service.h"

#include <map>
#include <optional>
#include <set>

namespace services {

struct TestStoreSettings {
  // Localised price text per product identifier; others get defaultPrice.
  std::map<std::string, std::string, std::less<>> prices;
  std::string defaultPrice = "$0.99";
  float initializeSeconds = 0.2f;
  float purchaseSeconds = 1.0f;
};

class TestPurchaseService final : public PurchaseService,
                                  public StoreController,
                                  public StoreExtensions {
 public:
  explicit TestPurchaseService(TestStoreSettings settings = {});

  // PurchaseService
  void Initialize(StoreListener& listener, std::vector<ProductDefinition> products) override;
  void RemoveListener(StoreListener& listener) override;
  bool IsInitialized() const override { return initialized_; }
  std::string PlatformName() const override;
  void Pump(float realDeltaSeconds) override { clock_.Advance(realDeltaSeconds); }

  // StoreController
  const std::vector<Product>& products() const override { return products_; }
  const Product* WithId(std::string_view productId) const override;
  void InitiatePurchase(std::string_view productId) override;
  void ConfirmPendingPurchase(std::string_view productId) override;

  // StoreExtensions
  bool CanRestoreTransactions() const override { return false; }
  void RestoreTransactions(std::function<void(bool)> done) override;

  // --- test switches and probes ---
  void FailInitialization(std::optional<InitializationFailureReason> reason) {
    failInit_ = reason;
  }
  void FailPurchases(std::optional<PurchaseFailureReason> reason) { failPurchase_ = reason; }
  bool Owns(std::string_view productId) const { return owned_.count(productId) != 0; }
  bool IsPending(std::string_view productId) const { return pending_.count(productId) != 0; }

 private:
  void Fail(const std::string& productId, PurchaseFailureReason reason);
  void Deliver(const std::string& productId);

  TestStoreSettings settings_;
  StoreListener* listener_ = nullptr;
  bool initialized_ = false;
  bool initializing_ = false;
  std::vector<Product> products_;
  std::set<std::string, std::less<>> owned_;      // non-consumables bought
  std::set<std::string, std::less<>> inFlight_;   // purchases started, no answer yet
  std::set<std::string, std::less<>> pending_;    // answered Pending by the listener
  std::optional<InitializationFailureReason> failInit_;
  std::optional<PurchaseFailureReason> failPurchase_;
  DelayedCalls clock_;
};

}  // namespace services
