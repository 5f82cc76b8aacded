/*
 * Plays a store whose answers are queued on clock_ and reach the listener as Pump advances it.
 * Initialize builds the product list, and InitiatePurchase then moves an identifier from inFlight_
 * to pending_, where it stays until the listener answers Complete or ConfirmPendingPurchase is
 * called. Purchases still pending are delivered again after each successful initialisation.
 * Requests that cannot start are answered through Fail, using the same clock.
 */
#include "services/test_purchase_service.h"

#include "engine/log/log.h"

#include <SDL.h>

namespace services {

const char* ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "Unknown";
}

const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

TestPurchaseService::TestPurchaseService(TestStoreSettings settings)
    : settings_(std::move(settings)) {}

std::string TestPurchaseService::PlatformName() const { return SDL_GetPlatform(); }

void TestPurchaseService::Initialize(StoreListener& listener,
                                     std::vector<ProductDefinition> definitions) {
  // Replaced even while an answer is under way, but the definitions of such a second call are
  // dropped; the first call's list is the one used.
  listener_ = &listener;
  if (initializing_) return;  // the answer already on its way goes to this listener
  initializing_ = true;
  clock_.After(settings_.initializeSeconds, [this, definitions = std::move(definitions)] {
    initializing_ = false;
    // Read when the answer is due, so FailInitialization still counts if called during the delay.
    // A failure leaves products_ and initialized_ as they were.
    std::optional<InitializationFailureReason> failure = failInit_;
    if (!failure && definitions.empty()) failure = InitializationFailureReason::NoProductsAvailable;
    if (failure) {
      if (listener_ != nullptr) listener_->OnInitializeFailed(*failure);
      return;
    }
    products_.clear();
    for (const ProductDefinition& d : definitions) {
      auto price = settings_.prices.find(d.id);
      products_.push_back({.id = d.id,
                           .storeSpecificId = d.id,
                           .type = d.type,
                           .availableToPurchase = true,
                           .localizedPriceString =
                               price != settings_.prices.end() ? price->second : settings_.defaultPrice});
    }
    // Set before the callback so that the listener can start purchases from inside OnInitialized.
    // The object passes itself twice, as controller and as extensions.
    initialized_ = true;
    if (listener_ != nullptr) listener_->OnInitialized(*this, *this);
    // Like a real store, purchases never finished are delivered again.
    std::vector<std::string> owed(pending_.begin(), pending_.end());
    // Works from a copy because Deliver erases from pending_ on Complete, which would invalidate
    // an iterator into the set.
    for (const std::string& id : owed) Deliver(id);
  });
}

void TestPurchaseService::Deliver(const std::string& productId) {
  const Product* bought = WithId(productId);
  // Without a listener the purchase stays owed until one initialises again.
  if (bought == nullptr || listener_ == nullptr) return;
  // The listener gets a copy, so its argument does not depend on products_, which initialisation
  // clears and refills.
  Product copy = *bought;
  if (listener_->ProcessPurchase(copy) == PurchaseProcessingResult::Complete)
    pending_.erase(productId);
}

void TestPurchaseService::RemoveListener(StoreListener& listener) {
  // Compares first, so an old listener that leaves late does not detach the one that replaced it.
  if (listener_ == &listener) listener_ = nullptr;
}

// The pointer leads into products_ and is valid only until the next successful initialisation
// rebuilds that list.
const Product* TestPurchaseService::WithId(std::string_view productId) const {
  for (const Product& p : products_)
    if (p.id == productId) return &p;
  return nullptr;
}

void TestPurchaseService::Fail(const std::string& productId, PurchaseFailureReason reason) {
  clock_.After(0, [this, productId, reason] {
    if (listener_ == nullptr) return;
    const Product* known = WithId(productId);
    Product unknown;
    unknown.id = unknown.storeSpecificId = productId;
    listener_->OnPurchaseFailed(known != nullptr ? *known : unknown, reason);
  });
}

void TestPurchaseService::InitiatePurchase(std::string_view productIdView) {
  // Owned copy, because the queued calls outlive the caller's view.
  std::string productId(productIdView);
  const Product* product = WithId(productId);
  if (!initialized_) return Fail(productId, PurchaseFailureReason::PurchasingUnavailable);
  if (product == nullptr || !product->availableToPurchase)
    return Fail(productId, PurchaseFailureReason::ProductUnavailable);
  // Tested before ownership: a non-consumable bought but not yet confirmed gives
  // ExistingPurchasePending, and DuplicateTransaction only once it is confirmed. A consumable can
  // be bought again after confirmation.
  if (inFlight_.count(productId) != 0 || pending_.count(productId) != 0)
    return Fail(productId, PurchaseFailureReason::ExistingPurchasePending);
  if (product->type != ProductType::Consumable && owned_.count(productId) != 0)
    return Fail(productId, PurchaseFailureReason::DuplicateTransaction);
  inFlight_.insert(productId);
  // The switch applies to purchases started while it is set, as a declined card would.
  std::optional<PurchaseFailureReason> failure = failPurchase_;
  clock_.After(settings_.purchaseSeconds, [this, productId, failure] {
    // Cleared ahead of the outcome, so a listener told of a failure can retry the same product at
    // once.
    inFlight_.erase(productId);
    const Product* bought = WithId(productId);
    if (bought == nullptr) return;
    if (failure) {
      if (listener_ != nullptr) listener_->OnPurchaseFailed(*bought, *failure);
      return;
    }
    if (bought->type != ProductType::Consumable) owned_.insert(productId);
    // The store owes the product from here on: a Pending answer keeps it owed.
    pending_.insert(productId);
    Deliver(productId);
  });
}

void TestPurchaseService::ConfirmPendingPurchase(std::string_view productId) {
  // Confirming a product that is not pending does nothing.
  auto it = pending_.find(productId);
  if (it != pending_.end()) pending_.erase(it);
}

void TestPurchaseService::RestoreTransactions(std::function<void(bool)> done) {
  // Not on this platform; answer like a store that has nothing to restore.
  engine::log::Warn("Store: restoring transactions is not supported on {}", PlatformName());
  // The answer is queued like the others, and an empty callback is allowed.
  clock_.After(0, [done = std::move(done)] {
    if (done) done(false);
  });
}

}  // namespace services
