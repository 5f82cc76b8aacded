// The local test store talks to its listener like a real store: initialisation
// and purchases answer later, when the services are pumped; owned products
// cannot be bought twice; restore is not available on this platform.
#include "services/test_purchase_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace services;

const std::string kNoAds = "com.Morvandel.Pellomar.no_ads";

// Writes every callback into one list, so tests can compare the order between different kinds of
// answers as well as the answers themselves.
class Listener : public StoreListener {
 public:
  void OnInitialized(StoreController& c, StoreExtensions& e) override {
    // Keeps the addresses of objects that belong to the store, so they are of use only while that
    // store lives.
    controller = &c;
    extensions = &e;
    heard.push_back("initialized");
  }
  void OnInitializeFailed(InitializationFailureReason reason) override {
    heard.push_back(std::string("init failed ") + ToString(reason));
  }
  PurchaseProcessingResult ProcessPurchase(const Product& product) override {
    heard.push_back("bought " + product.id);
    // The test picks the reply: Complete settles the purchase, while Pending makes the store
    // deliver it again at the next initialisation.
    return answer;
  }
  void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
    heard.push_back("failed " + product.storeSpecificId + " " + ToString(reason));
  }
  StoreController* controller = nullptr;
  StoreExtensions* extensions = nullptr;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
  std::vector<std::string> heard;
};

class PurchasesTest : public testing::Test {
 protected:
  PurchasesTest() : store(Settings()) {}
  // Static because the constructor calls it while the store is still being built, and because
  // tests that make their own store use it too. One product gets a price here; the other falls
  // back to the store's default of $0.99.
  static TestStoreSettings Settings() {
    TestStoreSettings s;
    s.prices[kNoAds] = "2,99 €";
    return s;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) store.Pump(1.0f / 60);
  }
  void Initialize() {
    store.Initialize(listener, {{"consumable", ProductType::Consumable},
                                {kNoAds, ProductType::NonConsumable}});
  }
  void InitializeAndWait() {
    Initialize();
    Run(0.5f);
    ASSERT_NE(listener.controller, nullptr);
    // Drops the "initialized" entry, so a test sees just what its own steps cause.
    listener.heard.clear();
  }
  TestPurchaseService store;
  Listener listener;
};

TEST_F(PurchasesTest, InitialisesLaterWithProductsAndPrices) {
  Initialize();
  EXPECT_TRUE(listener.heard.empty()) << "never answered from inside the call";
  // The catalogue stays empty until the answer arrives, so a lookup by id has to be checked for
  // null before then.
  EXPECT_TRUE(store.products().empty()) << "no products, so no price text, before initialisation";
  EXPECT_EQ(store.WithId(kNoAds), nullptr);
  Run(0.5f);
  EXPECT_EQ(listener.heard, std::vector<std::string>{"initialized"});
  ASSERT_EQ(store.products().size(), 2u);
  EXPECT_EQ(store.WithId(kNoAds)->localizedPriceString, "2,99 €");
  EXPECT_EQ(store.WithId(kNoAds)->type, ProductType::NonConsumable);
  EXPECT_EQ(store.WithId("consumable")->localizedPriceString, "$0.99");
  // The store hands itself out as the controller. The cast makes both sides the same pointer type
  // before they are compared.
  EXPECT_EQ(listener.controller, static_cast<StoreController*>(&store));
}

TEST_F(PurchasesTest, InitialisationFailureIsReportedWithItsReason) {
  store.FailInitialization(InitializationFailureReason::AppNotKnown);
  Initialize();
  Run(0.5f);
  EXPECT_EQ(listener.heard, std::vector<std::string>{"init failed AppNotKnown"});
  EXPECT_FALSE(store.IsInitialized());
  // An empty reason switches the failure off again, so the same store can succeed on its next
  // attempt.
  store.FailInitialization(std::nullopt);
  Initialize();  // the next scene load tries again
  Run(0.5f);
  EXPECT_EQ(listener.heard.back(), "initialized");
}

struct BuyCase {
  const char* name;
  std::vector<std::string> buys;  // started one after the other, each allowed to finish
  bool failing;
  std::vector<std::string> expected;
};

TEST_F(PurchasesTest, PurchaseOutcomesArriveThroughTheListener) {
  const BuyCase cases[] = {
      {"no-ads", {kNoAds}, false, {"bought " + kNoAds}},
      {"no-ads twice", {kNoAds, kNoAds}, false,
       {"bought " + kNoAds, "failed " + kNoAds + " DuplicateTransaction"}},
      {"consumable twice", {"consumable", "consumable"}, false,
       {"bought consumable", "bought consumable"}},
      {"unknown product", {"gems"}, false, {"failed gems ProductUnavailable"}},
      {"declined", {kNoAds}, true, {"failed " + kNoAds + " PaymentDeclined"}},
  };
  for (const BuyCase& c : cases) {
    // A new store per case, because an owned product stays owned and would turn a later purchase
    // into a duplicate.
    TestPurchaseService fresh(Settings());
    Listener heard;
    fresh.Initialize(heard, {{"consumable", ProductType::Consumable},
                             {kNoAds, ProductType::NonConsumable}});
    for (int i = 0; i < 30; ++i) fresh.Pump(1.0f / 60);
    heard.heard.clear();
    if (c.failing) fresh.FailPurchases(PurchaseFailureReason::PaymentDeclined);
    for (const std::string& id : c.buys) {
      fresh.InitiatePurchase(id);
      // Straight after a request the list must still be shorter than expected, so the last answer
      // did not come from inside the call. In the case of two no-ads purchases it holds one entry
      // of two at the second request.
      EXPECT_TRUE(heard.heard.empty() || heard.heard.size() < c.expected.size()) << c.name;
      // Ninety frames are 1.5 s, longer than a purchase takes, so each one is finished before the
      // next begins.
      for (int i = 0; i < 90; ++i) fresh.Pump(1.0f / 60);
    }
    EXPECT_EQ(heard.heard, c.expected) << c.name;
  }
}

TEST_F(PurchasesTest, NothingIsHeardBeforeThePurchaseTime) {
  InitializeAndWait();
  store.InitiatePurchase(kNoAds);
  // Together the two runs place the answer between 0.8 s and about 1.1 s after the request; the
  // waits of 1.2 s in other tests rest on this.
  Run(0.8f);
  EXPECT_TRUE(listener.heard.empty());
  Run(0.3f);
  EXPECT_EQ(listener.heard, std::vector<std::string>{"bought " + kNoAds});
  EXPECT_TRUE(store.Owns(kNoAds));
}

TEST_F(PurchasesTest, PurchaseBeforeInitialisationOrWhilePendingFails) {
  store.InitiatePurchase(kNoAds);
  Run(0.1f);
  EXPECT_EQ(listener.heard.size(), 0u) << "no listener is known before initialisation";
  InitializeAndWait();
  store.InitiatePurchase(kNoAds);
  store.InitiatePurchase(kNoAds);
  Run(1.2f);
  // The second request is turned down while the first is still under way, so its failure is heard
  // before the purchase that was started earlier.
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"failed " + kNoAds + " ExistingPurchasePending",
                                                      "bought " + kNoAds}));
}

TEST_F(PurchasesTest, PendingPurchaseIsDeliveredAgainAtTheNextInitialisation) {
  InitializeAndWait();
  listener.answer = PurchaseProcessingResult::Pending;
  store.InitiatePurchase(kNoAds);
  Run(1.2f);
  EXPECT_TRUE(store.IsPending(kNoAds));
  listener.answer = PurchaseProcessingResult::Complete;
  Initialize();
  Run(0.5f);
  // The purchase is heard twice, once for the Pending reply and once more after the new
  // initialisation, where Complete ends it. The store always reports "initialized" before it
  // delivers what was left over.
  EXPECT_EQ(listener.heard,
            (std::vector<std::string>{"bought " + kNoAds, "initialized", "bought " + kNoAds}));
  EXPECT_FALSE(store.IsPending(kNoAds));
}

TEST_F(PurchasesTest, PurchaseFinishingAfterTheListenerLeftIsKeptForTheNextOne) {
  InitializeAndWait();
  store.InitiatePurchase(kNoAds);
  // The purchase is already under way at this point. It still finishes inside the store and then
  // waits, since there is nobody to tell.
  store.RemoveListener(listener);
  Run(1.2f);
  EXPECT_TRUE(listener.heard.empty());
  Listener next;
  store.Initialize(next, {{kNoAds, ProductType::NonConsumable}});
  Run(0.5f);
  EXPECT_EQ(next.heard, (std::vector<std::string>{"initialized", "bought " + kNoAds}));
}

TEST_F(PurchasesTest, RestoreIsNotSupportedHere) {
  InitializeAndWait();
  EXPECT_FALSE(listener.extensions->CanRestoreTransactions());
  EXPECT_FALSE(store.PlatformName().empty());
  int answers = 0;
  // Starts as true so that the false expected at the end can only have been set by the callback.
  bool restored = true;
  listener.extensions->RestoreTransactions([&](bool ok) {
    ++answers;
    restored = ok;
  });
  EXPECT_EQ(answers, 0);
  Run(0.1f);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(restored);
}

}  // namespace
