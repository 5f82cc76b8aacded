/*
 * Owns the running set of services in one heap-allocated Registry and hands out references into
 * it. Open builds a complete set and then installs it; Close takes it down. The getters, Set and
 * Pump go through Ensure, which opens an in-memory set when none exists, so they work in any
 * order. A reference from a getter lasts until that service is swapped or the set is closed.
 */
#include "services/services.h"

#include "engine/log/log.h"
#include "services/json_remote_config.h"
#include "services/local_analytics.h"
#include "services/local_attribution.h"
#include "services/local_progression_analytics.h"
#include "services/sdl_haptics.h"
#include "services/sqlite_store.h"

#include <cstdlib>

namespace services {
namespace {

// Members are destroyed in reverse order, so events outlives the services that hold a reference to
// it even when the registry is destroyed at exit without Close.
struct Registry {
  ServicesConfig config;
  AdUnits adUnits;
  std::unique_ptr<EventLog> events;
  std::unique_ptr<KeyValueStore> store;
  std::unique_ptr<RemoteConfig> remote;
  std::unique_ptr<Analytics> analytics;
  std::unique_ptr<ProgressionAnalytics> progression;
  std::unique_ptr<Attribution> attribution;
  std::unique_ptr<AdService> ads;
  std::unique_ptr<PurchaseService> purchases;
  std::unique_ptr<Haptics> haptics;
};

std::unique_ptr<Registry>& Current() {
  static std::unique_ptr<Registry> registry;
  return registry;
}

// Open fills Current() before it returns, so the dereference below holds. IsOpen does not come
// through here and can be asked without opening anything.
Registry& Ensure() {
  if (!Current()) {
    engine::log::Debug("Services: none opened; using in-memory ones");
    ServicesConfig config;
    config.inMemory = true;
    config.hapticDevice = false;
    Services::Open(config);
  }
  return *Current();
}

}  // namespace

std::filesystem::path DefaultDataFolder() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / "pellomar";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "pellomar";
  return std::filesystem::path("pellomar-data");
}

std::filesystem::path DefaultSavePath() { return DefaultDataFolder() / "save.db"; }

void Services::Open(const ServicesConfig& config) {
  // The old set lets go of its files before the new one opens them, which matters when both use
  // the same paths, as in ScopedServices::Reopen.
  Close();
  auto r = std::make_unique<Registry>();
  r->config = config;
  std::filesystem::path save = config.savePath.empty() ? DefaultSavePath() : config.savePath;
  std::filesystem::path events = config.eventLogPath;
  // The log's place derives from the save path before the in-memory case replaces that path: a
  // save at "a/save.db" gives "a/events.jsonl".
  if (events.empty() && !config.inMemory) events = save.parent_path() / "events.jsonl";
  if (config.inMemory) {
    save = SqliteStore::kInMemory;
    events.clear();
  }
  // The stored configuration carries the resolved paths, so Config() shows what is in use and not
  // the empty fields the caller passed.
  r->config.savePath = save;
  r->config.eventLogPath = events;
  r->adUnits = config.adUnitsPath.empty() ? AdUnits::ForTests() : LoadAdUnits(config.adUnitsPath);
  // Built before the three services below, which take a reference to it.
  r->events = std::make_unique<EventLog>(events);
  r->store = std::make_unique<SqliteStore>(save);
  r->remote = std::make_unique<JsonRemoteConfig>(config.tuningPath);
  r->analytics = std::make_unique<LocalAnalytics>(*r->events);
  r->progression = std::make_unique<LocalProgressionAnalytics>(*r->events);
  r->attribution = std::make_unique<LocalAttribution>(*r->events);
  r->ads = std::make_unique<TestAdService>(config.adTimings);
  r->purchases = std::make_unique<TestPurchaseService>(config.store);
  r->haptics = std::make_unique<SdlHaptics>(config.hapticDevice);
  // Installed only once everything is built: if a constructor above throws, no half-filled
  // registry is left behind.
  Current() = std::move(r);
}

void Services::Close() {
  if (!Current()) return;
  // The services that write to the event log go before it does.
  Registry& r = *Current();
  r.analytics.reset();
  r.progression.reset();
  r.attribution.reset();
  Current().reset();
}

bool Services::IsOpen() { return Current() != nullptr; }
const ServicesConfig& Services::Config() { return Ensure().config; }
const AdUnits& Services::GetAdUnits() { return Ensure().adUnits; }

KeyValueStore& Services::GetStore() { return *Ensure().store; }
RemoteConfig& Services::GetRemoteConfig() { return *Ensure().remote; }
Analytics& Services::GetAnalytics() { return *Ensure().analytics; }
ProgressionAnalytics& Services::GetProgression() { return *Ensure().progression; }
Attribution& Services::GetAttribution() { return *Ensure().attribution; }
AdService& Services::GetAds() { return *Ensure().ads; }
PurchaseService& Services::GetPurchases() { return *Ensure().purchases; }
Haptics& Services::GetHaptics() { return *Ensure().haptics; }
EventLog& Services::GetEventLog() { return *Ensure().events; }

// Goes through GetAds, so asking also opens the in-memory set when nothing is open.
TestAdService* Services::LocalAds() { return dynamic_cast<TestAdService*>(&GetAds()); }
TestPurchaseService* Services::LocalPurchases() {
  return dynamic_cast<TestPurchaseService*>(&GetPurchases());
}
SdlHaptics* Services::LocalHaptics() { return dynamic_cast<SdlHaptics*>(&GetHaptics()); }

// Assigning destroys the previous store, so references taken from GetStore earlier must not be
// used after a swap. The other overloads work the same way.
void Services::Set(std::unique_ptr<KeyValueStore> store) { Ensure().store = std::move(store); }
void Services::Set(std::unique_ptr<RemoteConfig> remote) { Ensure().remote = std::move(remote); }
void Services::Set(std::unique_ptr<AdService> ads) { Ensure().ads = std::move(ads); }
void Services::Set(std::unique_ptr<PurchaseService> purchases) {
  Ensure().purchases = std::move(purchases);
}
void Services::Set(std::unique_ptr<Haptics> haptics) { Ensure().haptics = std::move(haptics); }

void Services::Pump(float realDeltaSeconds) {
  Registry& r = Ensure();
  r.ads->Pump(realDeltaSeconds);
  r.purchases->Pump(realDeltaSeconds);
}

}  // namespace services
