#pragma once
// The local advertising service: behaves like a real one (loading takes time,
// readiness, a shown interstitial closes after a while, rewarded results come
// later through the listeners) with switches that make a format fail. Shown
// ads are only state here; the renderer draws them as test overlays.
#include "services/ad_service.h"
#include "services/delayed_calls.h"

#include <array>

namespace services {

struct TestAdTimings {
  float loadSeconds = 0.5f;
  float retrySeconds = 5.0f;  // after a failed load
  float interstitialShownSeconds = 1.0f;
  float rewardedShownSeconds = 1.5f;
};

class TestAdService final : public AdService {
 public:
  explicit TestAdService(TestAdTimings timings = {}) : timings_(timings) {}

  void Initialize(AdFormat format, const std::vector<std::string>& unitIds) override;
  bool IsInitialized(AdFormat format) const override { return slot(format).initialized; }

  void LoadBanner() override;
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  bool IsBannerShowing() const override { return slot(AdFormat::Banner).showing; }

  bool IsInterstitialReady() const override { return slot(AdFormat::Interstitial).ready; }
  void ShowInterstitial() override;
  bool IsInterstitialShowing() const override { return slot(AdFormat::Interstitial).showing; }

  bool IsRewardedReady() const override { return slot(AdFormat::Rewarded).ready; }
  void ShowRewarded() override;
  bool IsRewardedShowing() const override { return slot(AdFormat::Rewarded).showing; }

  ListenerId AddRewardedListener(std::function<void(RewardedResult)> listener) override {
    return rewarded_.Add(std::move(listener));
  }
  void RemoveRewardedListener(ListenerId id) override { rewarded_.Remove(id); }
  ListenerId AddInterstitialClosedListener(std::function<void()> listener) override {
    return interstitialClosed_.Add(std::move(listener));
  }
  void RemoveInterstitialClosedListener(ListenerId id) override { interstitialClosed_.Remove(id); }

  void Pump(float realDeltaSeconds) override { clock_.Advance(realDeltaSeconds); }

  // --- test switches and probes ---
  // A failing format fails every load and every show until switched back.
  void SetFailing(AdFormat format, bool failing) { slot(format).failing = failing; }
  // How a shown rewarded video ends (Finished unless told otherwise).
  void SetRewardedOutcome(RewardedResult result) { rewardedOutcome_ = result; }
  const std::vector<std::string>& Units(AdFormat format) const { return slot(format).units; }
  // Formats in the order they were initialised.
  const std::vector<AdFormat>& InitializationOrder() const { return initOrder_; }
  bool IsBannerLoaded() const { return slot(AdFormat::Banner).ready; }
  size_t rewardedListenerCount() const { return rewarded_.size(); }
  const TestAdTimings& timings() const { return timings_; }

  // A unit identifier is 32 lowercase hexadecimal digits.
  static bool IsValidUnitId(std::string_view id);

 private:
  struct Slot {
    std::vector<std::string> units;
    bool initialized = false;
    bool failing = false;
    bool loading = false;
    bool ready = false;
    bool showing = false;
    bool showWhenLoaded = false;  // banner only
    uint64_t generation = 0;      // results of an abandoned load or show are dropped
  };
  Slot& slot(AdFormat f) { return slots_[static_cast<size_t>(f)]; }
  const Slot& slot(AdFormat f) const { return slots_[static_cast<size_t>(f)]; }
  void StartLoad(AdFormat format);

  TestAdTimings timings_;
  std::array<Slot, 3> slots_;
  std::vector<AdFormat> initOrder_;
  RewardedResult rewardedOutcome_ = RewardedResult::Finished;
  ListenerList<RewardedResult> rewarded_;
  ListenerList<> interstitialClosed_;
  DelayedCalls clock_;
};

}  // namespace services
