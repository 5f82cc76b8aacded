/*
 * Reads and writes saved progress through whichever store Services gives at the moment of each
 * call. GetInt passes an existing value through Sane, which checks it against the key table, while
 * the flag functions work on one key per entry. Batch groups writes for a scope; HoldLevelEnd and
 * CommitLevelEnd do so across calls, with heldStore recording which store the open batch was begun
 * on.
 */
#include "game/gameplay/save_load.h"

#include "engine/log/log.h"
#include "game/gameplay/save_keys.h"
#include "services/services.h"

#include <set>

#include <fmt/format.h>

namespace game {

namespace {
// The store the hold was begun on: a test or a new session may swap stores.
services::KeyValueStore* heldStore = nullptr;
// Keys already warned of as out of range: some are read every frame.
std::set<std::string, std::less<>> warnedKeys;
}  // namespace

std::string SaveLoad::EntryKey(std::string_view name, int index) {
  return fmt::format("{}{}", name, index);
}

int32_t SaveLoad::GetInt(std::string_view name) {
  services::KeyValueStore& store = services::Services::GetStore();
  if (std::optional<int32_t> value = store.GetInt(name)) return Sane(name, *value);
  store.SetInt(name, 0);
  return 0;
}

int32_t SaveLoad::Sane(std::string_view name, int32_t value) {
  const keys::SavedKey* key = keys::FindSavedKey(name);
  // A key that is not in the table has no range and passes unchanged. KeyAmount allows 0 to 3, so
  // a saved 5 reads as 0.
  if (!key || (value >= key->lo && value <= key->hi)) return value;
  // The insert succeeds only for a new name, so each key warns once until ResetSharedState.
  if (warnedKeys.insert(std::string(name)).second)
    engine::log::Warn("Saved '{}' of {} is outside {} to {}; reading it as {} (the save keeps it until it is written)",
                      name, value, key->lo, key->hi, key->missing);
  return key->missing;
}

void SaveLoad::SetInt(std::string_view name, int32_t value) {
  services::Services::GetStore().SetInt(name, value);
}

std::vector<bool> SaveLoad::GetUnlocks(std::string_view name, int count, bool firstTrue) {
  std::vector<bool> unlocks(count > 0 ? static_cast<size_t>(count) : 0, false);
  services::KeyValueStore& store = services::Services::GetStore();
  for (int i = 0; i < count; ++i) {
    const std::string key = EntryKey(name, i);
    std::optional<int32_t> value = store.GetInt(key);
    if (!value) {
      value = (i == 0 && firstTrue) ? 1 : 0;
      store.SetInt(key, *value);
    }
    // Flags do not go through Sane: a stored 2 simply reads as off.
    unlocks[static_cast<size_t>(i)] = *value == 1;
  }
  return unlocks;
}

SaveLoad::Batch::Batch() { services::Services::GetStore().BeginBatch(); }

SaveLoad::Batch::~Batch() { services::Services::GetStore().CommitBatch(); }


void SaveLoad::ResetSharedState() {
  heldStore = nullptr;
  warnedKeys.clear();
}

void SaveLoad::HoldLevelEnd() {
  services::KeyValueStore& store = services::Services::GetStore();
  // The depth test notices a hold whose batch has already been closed by other means; then, or on
  // a different store, a new batch is begun.
  if (heldStore == &store && store.batchDepth() > 0) return;
  heldStore = &store;
  store.BeginBatch();
}

void SaveLoad::CommitLevelEnd() {
  services::KeyValueStore& store = services::Services::GetStore();
  // After a store swap only the mark is dropped, since a commit here would reach a batch this hold
  // did not begin.
  if (heldStore != &store || store.batchDepth() == 0) {
    heldStore = nullptr;
    return;
  }
  heldStore = nullptr;
  store.CommitBatch();
}

bool SaveLoad::levelEndHeld() {
  services::KeyValueStore& store = services::Services::GetStore();
  return heldStore == &store && store.batchDepth() > 0;
}

void SaveLoad::SetUnlocked(std::string_view name, int index) {
  services::Services::GetStore().SetInt(EntryKey(name, index), 1);
}

}  // namespace game
