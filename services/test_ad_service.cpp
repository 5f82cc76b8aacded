/*
 * Simulates banner, interstitial and rewarded ads with one state slot per format, moved along by
 * calls queued on clock_, so loads and shows end as Pump advances that clock. A load makes a slot
 * ready; showing a full-screen ad uses that readiness up, and its end starts the next load. Load
 * and show callbacks carry the slot's generation and do nothing once it has changed. A load can
 * succeed only after Initialize has accepted the format's units.
 */
#include "services/test_ad_service.h"

#include "engine/log/log.h"

namespace services {

const char* ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "?";
}

const char* ToString(RewardedResult result) {
  switch (result) {
    case RewardedResult::Failed: return "failed";
    case RewardedResult::Skipped: return "skipped";
    case RewardedResult::Finished: return "finished";
  }
  return "?";
}

// Uppercase hex digits are refused too, so an identifier in capitals fails even at the right
// length.
bool TestAdService::IsValidUnitId(std::string_view id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void TestAdService::Initialize(AdFormat format, const std::vector<std::string>& unitIds) {
  // Recorded ahead of the early return, so repeated calls with the same units also appear in the
  // order.
  initOrder_.push_back(format);
  Slot& s = slot(format);
  // Every scene initialises again; the same units keep what is already loaded.
  if (s.initialized && s.units == unitIds) return;
  // Starts the slot afresh but carries over the failing switch, so a test may set it before
  // initialising. The raised generation cuts off callbacks queued for the old units.
  s = Slot{.units = unitIds, .failing = s.failing, .generation = s.generation + 1};
  bool valid = !unitIds.empty();
  for (const std::string& id : unitIds) {
    if (!IsValidUnitId(id)) {
      engine::log::Error("Ads: {} unit '{}' is not a unit identifier (32 lowercase hex digits); "
                         "{} ads will not load",
                         ToString(format), id, ToString(format));
      valid = false;
    }
  }
  if (unitIds.empty())
    engine::log::Error("Ads: no {} unit given; {} ads will not load", ToString(format),
                       ToString(format));
  s.initialized = valid;
  // Full-screen formats load unasked; a banner waits for LoadBanner.
  if (valid && format != AdFormat::Banner) StartLoad(format);
}

void TestAdService::StartLoad(AdFormat format) {
  Slot& s = slot(format);
  if (s.loading || s.ready) return;
  s.loading = true;
  const uint64_t generation = s.generation;
  // Looks the slot up again when the call is due, since its state may have changed. With the
  // default timings a failing interstitial fails at 0.5 s, starts again at 5.5 s and has its next
  // answer at 6 s.
  clock_.After(timings_.loadSeconds, [this, format, generation] {
    Slot& now = slot(format);
    if (now.generation != generation) return;
    now.loading = false;
    if (now.failing || !now.initialized) {
      engine::log::Info("Ads: {} failed to load", ToString(format));
      // Like a real service, full-screen formats try again after a while.
      if (format != AdFormat::Banner && now.initialized)
        clock_.After(timings_.retrySeconds, [this, format, generation] {
          if (slot(format).generation == generation) StartLoad(format);
        });
      return;
    }
    now.ready = true;
    if (format == AdFormat::Banner && now.showWhenLoaded) now.showing = true;
  });
}

void TestAdService::LoadBanner() {
  Slot& s = slot(AdFormat::Banner);
  if (!s.initialized) engine::log::Warn("Ads: banner load before the banner unit is initialised");
  StartLoad(AdFormat::Banner);
}

void TestAdService::ShowBanner() {
  Slot& s = slot(AdFormat::Banner);
  // Remembered even when nothing is loaded yet, so the banner appears as soon as its load ends.
  s.showWhenLoaded = true;
  if (s.ready) s.showing = true;
}

void TestAdService::HideBanner() {
  Slot& s = slot(AdFormat::Banner);
  s.showWhenLoaded = false;
  s.showing = false;
}

void TestAdService::DestroyBanner() {
  Slot& s = slot(AdFormat::Banner);
  s.showWhenLoaded = s.showing = s.ready = s.loading = false;
  // A load still on its way would otherwise bring the destroyed banner back as ready.
  ++s.generation;
}

void TestAdService::ShowInterstitial() {
  Slot& s = slot(AdFormat::Interstitial);
  if (!s.ready || s.showing) {
    engine::log::Warn("Ads: interstitial shown while not ready; ignored");
    return;
  }
  // Must be cleared before StartLoad, which returns at once for a slot that is still ready.
  s.ready = false;
  if (s.failing) {
    engine::log::Info("Ads: interstitial failed to show");
    StartLoad(AdFormat::Interstitial);
    return;
  }
  s.showing = true;
  const uint64_t generation = s.generation;
  clock_.After(timings_.interstitialShownSeconds, [this, generation] {
    Slot& now = slot(AdFormat::Interstitial);
    if (now.generation != generation) return;
    // The slot is closed and reloading before listeners run, so they see the ad as gone.
    now.showing = false;
    StartLoad(AdFormat::Interstitial);
    interstitialClosed_.Notify();
  });
}

void TestAdService::ShowRewarded() {
  Slot& s = slot(AdFormat::Rewarded);
  if (s.showing) {
    engine::log::Warn("Ads: rewarded video already showing; ignored");
    return;
  }
  if (!s.ready || s.failing) {
    s.ready = false;
    StartLoad(AdFormat::Rewarded);
    // Carries no generation check, so this Failed result is delivered even if the format is
    // initialised again first.
    clock_.After(0, [this] { rewarded_.Notify(RewardedResult::Failed); });
    return;
  }
  s.ready = false;
  s.showing = true;
  const uint64_t generation = s.generation;
  // Fixed when the video starts; SetRewardedOutcome during playback affects the next one.
  const RewardedResult outcome = rewardedOutcome_;
  clock_.After(timings_.rewardedShownSeconds, [this, generation, outcome] {
    Slot& now = slot(AdFormat::Rewarded);
    if (now.generation != generation) return;
    now.showing = false;
    StartLoad(AdFormat::Rewarded);
    rewarded_.Notify(outcome);
  });
}

}  // namespace services
