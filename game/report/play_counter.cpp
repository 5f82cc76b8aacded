/*
 * Keeps a process-wide table of named event counts. A PlayCounter turns its name into a slot
 * number once, and its later adds go straight to that slot. Names and values are parallel, so one
 * slot number indexes both. Counters made with the same name share one count.
 */
#include "game/report/play_counter.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace game {
namespace {

// Slots live in a deque so that a slot handed out stays put as names are added.
struct CounterTable {
  std::mutex mutex;
  std::deque<std::string> names;
  std::deque<int64_t> values;
  std::unordered_map<std::string, size_t> slots;
};

// Built on first use, so counters defined at namespace scope in other files can register during
// start-up, whatever the order of initialisation.
CounterTable& Table() {
  static CounterTable table;
  return table;
}

size_t SlotFor(std::string_view name) {
  CounterTable& t = Table();
  std::lock_guard lock(t.mutex);
  if (auto it = t.slots.find(std::string(name)); it != t.slots.end()) return it->second;
  const size_t slot = t.names.size();
  t.names.emplace_back(name);
  t.values.push_back(0);
  t.slots.emplace(t.names.back(), slot);
  return slot;
}

}  // namespace

PlayCounter::PlayCounter(std::string_view name) : slot_(SlotFor(name)) {}

// The game runs on one thread; the lock is left to naming and snapshots.
void PlayCounter::Add(int64_t amount) const { Table().values[slot_] += amount; }

// Counts start at 0, so a negative value is never kept.
void PlayCounter::Max(int64_t value) const {
  int64_t& slot = Table().values[slot_];
  if (value > slot) slot = value;
}

int64_t PlayCounter::Value() const { return Table().values[slot_]; }

const std::string& PlayCounter::Name() const { return Table().names[slot_]; }

std::map<std::string, int64_t> PlayCounter::Snapshot() {
  CounterTable& t = Table();
  std::lock_guard lock(t.mutex);
  std::map<std::string, int64_t> out;
  for (size_t i = 0; i < t.names.size(); ++i) out.emplace(t.names[i], t.values[i]);
  return out;
}

// Looking a name up adds no slot, so asking leaves the snapshot unchanged.
int64_t PlayCounter::ValueOf(std::string_view name) {
  CounterTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.slots.find(std::string(name));
  return it == t.slots.end() ? 0 : t.values[it->second];
}

void PlayCounter::AddByName(std::string_view name, int64_t amount) { Table().values[SlotFor(name)] += amount; }

// Slots stay in place, so existing counters remain valid.
void PlayCounter::ResetAll() {
  CounterTable& t = Table();
  std::lock_guard lock(t.mutex);
  for (int64_t& v : t.values) v = 0;
}

}  // namespace game
