// The no-ads purchase: its log lines, PurchaseNoAds on success, the price
// text, restoring by platform, and what happens before the store is up.
#include "engine/log/log.h"
#include "tests/shop/shop_scene.h"

#include <gtest/gtest.h>

namespace monetisation_test {
namespace {

using game::GameplayManager;
using game::IAPController;
using game::SaveLoad;
using shop_test::ShopScene;

// Runs IAPController against a store held by services::Services and checks the outcome in the
// captured log, the static NoAdsPurchased flag and the save. PurchaseScene builds a shop scene and
// adds the controller; time must then be stepped, because the store answers later than it is
// asked, both for starting up and for a purchase. Failures and replacement stores are set before
// the step or call they are meant to affect. The restore tests swap in PlatformStore, which
// reports whatever platform name it is given.
constexpr const char* kNoAds = "com.Morvandel.Pellomar.no_ads";

// A scene with the purchase controller in it.
struct PurchaseScene {
  ShopScene s;
  IAPController* iap = nullptr;
  // Members are initialised in order, so the capture begins after the ShopScene is constructed but
  // before Build runs. The first test compares the complete list of lines and so relies on the
  // set-up logging nothing.
  engine::log::Capture log;
  explicit PurchaseScene(std::string tuning = "{}") : s(std::move(tuning)) {
    s.Build();
    iap = s.world().CreateObject("Purchases")->AddComponent<IAPController>();
  }
  // First frame (the controller asks the store to start), then the store's answer.
  void StartAndInitialise() {
    s.Step();
    s.StepFor(0.3f);
  }
};

TEST(NoAdsPurchase, BeforeTheStoreIsUpOnlyTheFailureLinesAreWrittenAndThePriceIsEmpty) {
  // No frame is stepped in this test, so the controller has not yet asked the store to start.
  PurchaseScene p;
  EXPECT_FALSE(p.iap->IsInitialized());
  EXPECT_EQ(p.iap->GetPruductPriceFromStore(kNoAds), "");
  p.iap->BuyNoAds();
  p.iap->RestorePurchases();
  EXPECT_EQ(p.log.Lines(), std::vector<std::string>({"BuyProductID FAIL. Not initialized.",
                                                     "RestorePurchases FAIL. Not initialized."}));
  EXPECT_FALSE(GameplayManager::NoAdsPurchased);
}

TEST(NoAdsPurchase, ABoughtProductSwitchesAdvertisementsOffWithItsLines) {
  PurchaseScene p;
  p.StartAndInitialise();
  ASSERT_TRUE(p.log.Contains("OnInitialized: PASS"));
  ASSERT_TRUE(p.iap->IsInitialized());
  EXPECT_EQ(p.iap->GetPruductPriceFromStore(kNoAds), "$0.99");
  EXPECT_EQ(IAPController::Instance(), p.iap);
  // Drops the start-up lines, so the matches below can only come from the purchase.
  p.log.Clear();
  p.iap->BuyNoAds();
  EXPECT_TRUE(p.log.Contains("Purchasing product asychronously: 'com.Morvandel.Pellomar.no_ads'"));
  // BuyNoAds only sends the request. The flag must stay false until the store's answer arrives
  // during the 1.2 seconds stepped next.
  EXPECT_FALSE(GameplayManager::NoAdsPurchased);
  p.s.StepFor(1.2f);
  EXPECT_TRUE(p.log.Contains("ProcessPurchase: PASS. Product: 'com.Morvandel.Pellomar.no_ads'"));
  EXPECT_TRUE(GameplayManager::NoAdsPurchased);
  EXPECT_EQ(SaveLoad::GetInt("NoAdsBought"), 1);
  EXPECT_TRUE(p.s.HasEvent("noads_purchased"));
  // A second report leaves the same state.
  services::Product again{kNoAds, kNoAds, services::ProductType::NonConsumable, true, "$0.99"};
  // Calls the handler directly, as a store repeating its report would; the saved value must stay 1
  // rather than count up to 2.
  EXPECT_EQ(p.iap->ProcessPurchase(again), services::PurchaseProcessingResult::Complete);
  EXPECT_TRUE(GameplayManager::NoAdsPurchased);
  EXPECT_EQ(SaveLoad::GetInt("NoAdsBought"), 1);
}

TEST(NoAdsPurchase, OtherProductsAreUnrecognisedAndCompletedWithoutEffect) {
  PurchaseScene p;
  p.StartAndInitialise();
  services::Product other{"consumable", "consumable", services::ProductType::Consumable, true, "$0.99"};
  EXPECT_EQ(p.iap->ProcessPurchase(other), services::PurchaseProcessingResult::Complete);
  EXPECT_TRUE(p.log.Contains("ProcessPurchase: FAIL. Unrecognized product: 'consumable'"));
  // The identifier is compared exactly.
  services::Product shouting{"COM.MORVANDEL.PELLOMAR.NO_ADS", "x", services::ProductType::NonConsumable, true, ""};
  p.iap->ProcessPurchase(shouting);
  EXPECT_FALSE(GameplayManager::NoAdsPurchased);
  p.log.Clear();
  // Calls BuyProductID itself, since BuyNoAds takes no identifier and could not ask for an unknown
  // product.
  p.iap->BuyProductID("no.such.product");
  EXPECT_EQ(p.log.Lines(), std::vector<std::string>({"BuyProductID: FAIL. Not purchasing product, either is not "
                                                     "found or is not available for purchase"}));
  EXPECT_EQ(p.iap->GetPruductPriceFromStore("no.such.product"), "");
}

TEST(NoAdsPurchase, FailuresAreLoggedWithTheirReasonAndChangeNothing) {
  PurchaseScene p;
  // Set before the first step, because that is when the controller asks the store to start.
  services::Services::LocalPurchases()->FailInitialization(services::InitializationFailureReason::AppNotKnown);
  p.StartAndInitialise();
  EXPECT_TRUE(p.log.Contains("OnInitializeFailed InitializationFailureReason:AppNotKnown"));
  EXPECT_FALSE(p.iap->IsInitialized());
  // The next scene load tries again: the controller listens for them from its creation.
  services::Services::LocalPurchases()->FailInitialization(std::nullopt);
  // Announces a scene load by hand, without loading one, to set off the retry. The forced failure
  // has to be cleared first or the retry would fail too.
  p.s.world().NotifySceneLoaded(0);
  p.s.StepFor(0.3f);
  ASSERT_TRUE(p.iap->IsInitialized());
  services::Services::LocalPurchases()->FailPurchases(services::PurchaseFailureReason::UserCancelled);
  p.iap->BuyNoAds();
  p.s.StepFor(1.2f);
  EXPECT_TRUE(p.log.Contains("OnPurchaseFailed: FAIL. Product: 'com.Morvandel.Pellomar.no_ads', "
                             "PurchaseFailureReason: UserCancelled"));
  EXPECT_FALSE(GameplayManager::NoAdsPurchased);
}

TEST(NoAdsPurchase, TheControllerStopsListeningForSceneLoadsWhenDestroyed) {
  PurchaseScene p;
  // The single listener is the controller's own, as the count of zero after its destruction
  // confirms.
  EXPECT_EQ(p.s.world().sceneLoadedListenerCount(), 1u);
  // Destroys at once, without waiting for a frame, so the count can be checked on the next line.
  // `p.iap` dangles from here on.
  p.s.world().DestroyImmediate(&p.iap->gameObject());
  EXPECT_EQ(p.s.world().sceneLoadedListenerCount(), 0u);
  // A listener left behind would be called here on a destroyed component.
  p.s.world().NotifySceneLoaded(0);  // nobody left to tell
}

// A store that answers at the next pump and claims to be on a chosen platform.
class PlatformStore final : public services::PurchaseService,
                            public services::StoreController,
                            public services::StoreExtensions {
 public:
  explicit PlatformStore(std::string platform) : platform_(std::move(platform)) {}
  void Initialize(services::StoreListener& listener, std::vector<services::ProductDefinition> defs) override {
    listener_ = &listener;
    // The price differs from the local store's "$0.99" in currency and decimal sign, so a test can
    // tell that the text comes from this store unchanged.
    for (auto& d : defs) products_.push_back({d.id, d.id, d.type, true, "1,99 €"});
  }
  void RemoveListener(services::StoreListener& listener) override {
    // Forgets only the listener that asks to go, so a late removal by an old listener cannot
    // silence a newer one.
    if (listener_ == &listener) listener_ = nullptr;
  }
  bool IsInitialized() const override { return initialized_; }
  std::string PlatformName() const override { return platform_; }
  void Pump(float) override {
    // Answers once: the flag is set before the callback, so a controller asking IsInitialized()
    // inside it already gets true, and later pumps do nothing.
    if (listener_ && !initialized_) {
      initialized_ = true;
      listener_->OnInitialized(*this, *this);
    }
  }
  const std::vector<services::Product>& products() const override { return products_; }
  // The pointer refers into products_, so it holds only until Initialize adds to the list again.
  const services::Product* WithId(std::string_view id) const override {
    for (const auto& p : products_)
      if (p.id == id) return &p;
    return nullptr;
  }
  void InitiatePurchase(std::string_view) override {}
  void ConfirmPendingPurchase(std::string_view) override {}
  // True whatever the platform, so the name is the only thing that differs between the restore
  // cases.
  bool CanRestoreTransactions() const override { return true; }
  void RestoreTransactions(std::function<void(bool)> done) override {
    ++restores;
    // Reports success straight away, inside the call, so both restore lines are in the log when
    // RestorePurchases returns.
    done(true);
  }
  int restores = 0;

 private:
  std::string platform_;
  services::StoreListener* listener_ = nullptr;
  bool initialized_ = false;
  std::vector<services::Product> products_;
};

struct RestoreCase {
  const char* platform;
  std::vector<std::string> lines;
  int restores;
};

class Restore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(Restore, RunsOnApplePlatformsOnlyAndSaysWhyNotElsewhere) {
  const RestoreCase& c = GetParam();
  PurchaseScene p;
  auto store = std::make_unique<PlatformStore>(c.platform);
  // Kept because the move below hands ownership to Services; the test still needs to read the
  // restore count afterwards.
  PlatformStore* raw = store.get();
  services::Services::Set(std::move(store));
  p.StartAndInitialise();
  ASSERT_TRUE(p.iap->IsInitialized());
  EXPECT_EQ(p.iap->GetPruductPriceFromStore(kNoAds), "1,99 €");
  p.log.Clear();
  p.iap->RestorePurchases();
  EXPECT_EQ(p.log.Lines(), c.lines);
  EXPECT_EQ(raw->restores, c.restores);
  EXPECT_FALSE(GameplayManager::NoAdsPurchased);
}

INSTANTIATE_TEST_SUITE_P(
    Purchases, Restore,
    ::testing::Values(
        RestoreCase{"Android", {"RestorePurchases FAIL. Not supported on this platform. Current = Android"}, 0},
        RestoreCase{"iOS",
                    {"RestorePurchases started ...",
                     "RestorePurchases continuing: True. If no further messages, no purchases available to restore."},
                    1},
        RestoreCase{"Mac OS X",
                    {"RestorePurchases started ...",
                     "RestorePurchases continuing: True. If no further messages, no purchases available to restore."},
                    1}),
    [](const auto& p) {
      // GoogleTest does not accept spaces in a test name, so "Mac OS X" becomes "MacOSX".
      std::string name = p.param.platform;
      std::erase(name, ' ');
      return name;
    });

}  // namespace
}  // namespace monetisation_test
