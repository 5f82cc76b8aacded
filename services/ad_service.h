#pragma once
// The advertising service: banner, interstitial and rewarded video. Results
// come back asynchronously through listeners, delivered when the game pumps
// the services each frame.
#include "services/listener_list.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace services {

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* ToString(AdFormat format);

enum class RewardedResult : int32_t { Failed = 0, Skipped = 1, Finished = 2 };
const char* ToString(RewardedResult result);

class AdService {
 public:
  virtual ~AdService() = default;

  // One call per format with its unit identifiers. Interstitials and rewarded
  // videos start loading by themselves once initialised, and again after each show.
  virtual void Initialize(AdFormat format, const std::vector<std::string>& unitIds) = 0;
  virtual bool IsInitialized(AdFormat format) const = 0;

  // Showing before the load has finished shows the banner as soon as it has.
  virtual void LoadBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual bool IsBannerShowing() const = 0;

  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;
  virtual bool IsInterstitialShowing() const = 0;

  virtual bool IsRewardedReady() const = 0;
  // Always answers through the rewarded listeners, with Failed when nothing could show.
  virtual void ShowRewarded() = 0;
  virtual bool IsRewardedShowing() const = 0;

  virtual ListenerId AddRewardedListener(std::function<void(RewardedResult)> listener) = 0;
  virtual void RemoveRewardedListener(ListenerId id) = 0;
  virtual ListenerId AddInterstitialClosedListener(std::function<void()> listener) = 0;
  virtual void RemoveInterstitialClosedListener(ListenerId id) = 0;

  // Delivers the results that are due; called once per frame with real time.
  virtual void Pump(float realDeltaSeconds) = 0;
};

}  // namespace services
