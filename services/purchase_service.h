#pragma once
// In-app purchasing: products registered at initialisation, a controller for
// buying them once the store is up, platform extensions (restore), and one
// listener that hears every outcome. All outcomes arrive later, when the game
// pumps the services.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
};

struct Product {
  std::string id;
  std::string storeSpecificId;
  ProductType type = ProductType::Consumable;
  bool availableToPurchase = true;
  std::string localizedPriceString;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
const char* ToString(InitializationFailureReason reason);

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};
const char* ToString(PurchaseFailureReason reason);

enum class PurchaseProcessingResult { Complete, Pending };

// Handed to the listener when initialisation succeeds.
class StoreController {
 public:
  virtual ~StoreController() = default;
  virtual const std::vector<Product>& products() const = 0;
  // Null when no product has that identifier.
  virtual const Product* WithId(std::string_view productId) const = 0;
  virtual void InitiatePurchase(std::string_view productId) = 0;
  // Finishes a purchase the listener answered with Pending.
  virtual void ConfirmPendingPurchase(std::string_view productId) = 0;
};

// Platform extras. Restoring earlier purchases exists on Apple platforms only.
class StoreExtensions {
 public:
  virtual ~StoreExtensions() = default;
  virtual bool CanRestoreTransactions() const = 0;
  virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController& controller, StoreExtensions& extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
 public:
  virtual ~PurchaseService() = default;
  // Starts initialisation; the listener hears OnInitialized or OnInitializeFailed later.
  virtual void Initialize(StoreListener& listener, std::vector<ProductDefinition> products) = 0;
  // A listener that goes away must say so; nothing is delivered to it afterwards.
  virtual void RemoveListener(StoreListener& listener) = 0;
  virtual bool IsInitialized() const = 0;
  // The platform's name as the game reports it ("Linux", "Android", "iOS" ...).
  virtual std::string PlatformName() const = 0;
  virtual void Pump(float realDeltaSeconds) = 0;
};

}  // namespace services
