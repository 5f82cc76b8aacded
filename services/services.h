#pragma once
// The one place the game gets its outside services from. The executable opens
// the local implementations on its save, tuning and event files; tests open
// them on temporary files (ScopedServices) or swap one in. Reading a service
// before anything was opened gives in-memory ones, so a test scene never
// touches the user's save.
#include "services/ad_service.h"
#include "services/ad_units.h"
#include "services/analytics.h"
#include "services/attribution.h"
#include "services/event_log.h"
#include "services/haptics.h"
#include "services/key_value_store.h"
#include "services/progression_analytics.h"
#include "services/purchase_service.h"
#include "services/remote_config.h"
#include "services/test_ad_service.h"
#include "services/test_purchase_service.h"

#include <filesystem>
#include <memory>

namespace services {

class SdlHaptics;

struct ServicesConfig {
  // Nothing on disk: the store and the event log live in memory.
  bool inMemory = false;
  // Empty: DefaultSavePath().
  std::filesystem::path savePath;
  // Empty: no tuning file, every default applies.
  std::filesystem::path tuningPath;
  // Empty: "events.jsonl" next to the save file.
  std::filesystem::path eventLogPath;
  // Ad unit settings file; empty: AdUnits::ForTests() (tests, in-memory runs).
  std::filesystem::path adUnitsPath;
  TestAdTimings adTimings;
  TestStoreSettings store;
  // Look for a haptic device (off in tests).
  bool hapticDevice = true;
};

// $XDG_DATA_HOME/pellomar, else ~/.local/share/pellomar, else ./pellomar-data.
std::filesystem::path DefaultDataFolder();
std::filesystem::path DefaultSavePath();

class Services {
 public:
  // Opens every local implementation; whatever was open before is closed.
  static void Open(const ServicesConfig& config);
  static void Close();
  static bool IsOpen();
  static const ServicesConfig& Config();
  // The advertising units the game initialises the ad service with.
  static const AdUnits& GetAdUnits();

  static KeyValueStore& GetStore();
  static RemoteConfig& GetRemoteConfig();
  static Analytics& GetAnalytics();
  static ProgressionAnalytics& GetProgression();
  static Attribution& GetAttribution();
  static AdService& GetAds();
  static PurchaseService& GetPurchases();
  static Haptics& GetHaptics();
  static EventLog& GetEventLog();

  // The local test services when they are the ones in use (null once swapped).
  static TestAdService* LocalAds();
  static TestPurchaseService* LocalPurchases();
  static SdlHaptics* LocalHaptics();

  // Swap one service (opens the rest first when nothing is open).
  static void Set(std::unique_ptr<KeyValueStore> store);
  static void Set(std::unique_ptr<RemoteConfig> remote);
  static void Set(std::unique_ptr<AdService> ads);
  static void Set(std::unique_ptr<PurchaseService> purchases);
  static void Set(std::unique_ptr<Haptics> haptics);

  // Delivers the asynchronous results that are due (ads, purchases). The game
  // calls it once per frame with real time; ServicePumpSystem does that.
  static void Pump(float realDeltaSeconds);
};

}  // namespace services
