// The saved progress rules: missing keys are created with 0, flag lists are one
// key per entry, on exactly when 1. Every case runs on a fresh save file and
// is checked again after a restart of the services.
#include "game/gameplay/save_keys.h"
#include "game/gameplay/save_load.h"
#include "services/scoped_services.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::SaveLoad;
using services::Services;

// One row of the rule table. ObservedAndStored writes `before` into an empty store, runs `act`
// once, compares its result with `observed`, then checks the two key lists. Neither list is
// exhaustive: a key named in neither goes unchecked.
struct Case {
  const char* name;
  std::vector<std::pair<std::string, int32_t>> before;
  std::function<std::vector<int>()> act;  // what the game observes
  std::vector<int> observed;
  std::vector<std::pair<std::string, int32_t>> storedAfter;
  std::vector<std::string> absentAfter;
};

// Lets flag lists share the int-based `observed` field: {true, false, false} becomes {1, 0, 0}.
// The braces pick the iterator-range constructor, because a vector<bool> iterator does not convert
// to int.
std::vector<int> AsInts(const std::vector<bool>& flags) { return {flags.begin(), flags.end()}; }

const std::vector<Case>& Cases() {
  // Built once, on the first call, while gtest gathers its parameters. No services are open then,
  // so SaveLoad calls belong inside the lambdas, which run in the test body.
  static const std::vector<Case> cases = {
      {"missing key reads 0 and exists afterwards", {},
       [] { return std::vector<int>{SaveLoad::GetInt("CoinSave")}; }, {0}, {{"CoinSave", 0}}, {}},
      {"stored key reads back unchanged", {{"CoinSave", 1250}},
       [] { return std::vector<int>{SaveLoad::GetInt("CoinSave")}; }, {1250},
       {{"CoinSave", 1250}}, {}},
      {"32-bit extremes round-trip", {},
       [] {
         // Both keys are written before either is read, so a mix-up between them would show. The
         // extremes also catch a detour through float, where INT32_MAX would round up to
         // 2147483648.
         SaveLoad::SetInt("A", INT32_MIN);
         SaveLoad::SetInt("B", INT32_MAX);
         return std::vector<int>{SaveLoad::GetInt("A"), SaveLoad::GetInt("B")};
       },
       {INT32_MIN, INT32_MAX}, {{"A", INT32_MIN}, {"B", INT32_MAX}}, {}},
      {"fresh unlock list with firstTrue: on, off, off", {},
       [] { return AsInts(SaveLoad::GetUnlocks("WeaponUnlocks", 3, true)); }, {1, 0, 0},
       {{"WeaponUnlocks0", 1}, {"WeaponUnlocks1", 0}, {"WeaponUnlocks2", 0}}, {"WeaponUnlocks3"}},
      {"fresh unlock list without firstTrue: all off, all stored 0", {},
       [] { return AsInts(SaveLoad::GetUnlocks("WeaponUnlocks", 3, false)); }, {0, 0, 0},
       {{"WeaponUnlocks0", 0}, {"WeaponUnlocks1", 0}, {"WeaponUnlocks2", 0}}, {}},
      {"a value of 2 is off and is left as it is", {{"WeaponUnlocks1", 2}},
       [] { return AsInts(SaveLoad::GetUnlocks("WeaponUnlocks", 3, true)); }, {1, 0, 0},
       {{"WeaponUnlocks1", 2}}, {}},
      {"negative values are off", {{"WeaponUnlocks0", -1}, {"WeaponUnlocks1", 1}},
       [] { return AsInts(SaveLoad::GetUnlocks("WeaponUnlocks", 2, true)); }, {0, 1},
       {{"WeaponUnlocks0", -1}}, {}},
      {"firstTrue never overrides a stored entry 0", {{"WeaponUnlocks0", 0}},
       [] { return AsInts(SaveLoad::GetUnlocks("WeaponUnlocks", 1, true)); }, {0},
       {{"WeaponUnlocks0", 0}}, {}},
      {"count 0 or less: empty list, nothing written", {},
       [] {
         // Sizes are returned instead of the lists: two empty lists would give the same empty
         // result as an `act` that did nothing, while {0, 0} shows that both calls came back.
         std::vector<int> sizes;
         sizes.push_back(static_cast<int>(SaveLoad::GetUnlocks("WeaponUnlocks", 0, true).size()));
         // A negative count cast to an unsigned size would turn huge, so this expects it to be
         // handled like 0.
         sizes.push_back(static_cast<int>(SaveLoad::GetUnlocks("WeaponUnlocks", -3, true).size()));
         return sizes;
       },
       {0, 0}, {}, {"WeaponUnlocks0", "WeaponUnlocks-1"}},
      {"SetUnlocked 12 writes WeaponUnlocks12 alone", {},
       [] {
         // The key names matter here, not a return value: the index follows the list name
         // directly, without padding or separator, and the lower entries are not filled in.
         SaveLoad::SetUnlocked("WeaponUnlocks", 12);
         return std::vector<int>{};
       },
       {}, {{"WeaponUnlocks12", 1}}, {"WeaponUnlocks0", "WeaponUnlocks012", "WeaponUnlocks_12"}},
      {"entries 1 and 11 are different keys, no leading zeros", {{"WeaponUnlocks11", 1}},
       [] { return AsInts(SaveLoad::GetUnlocks("WeaponUnlocks", 12, false)); },
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {{"WeaponUnlocks1", 0}, {"WeaponUnlocks10", 0}},
       {"WeaponUnlocks01"}},
      {"an unlocked entry stays on when listed again", {},
       [] {
         // Entry 2 exists before the list is read, so the read creates just 0 and 1: firstTrue
         // gives 1, the default gives 0, and the stored 1 stays, hence {1, 0, 1}.
         SaveLoad::SetUnlocked("WeaponUnlocks", 2);
         return AsInts(SaveLoad::GetUnlocks("WeaponUnlocks", 3, true));
       },
       {1, 0, 1}, {{"WeaponUnlocks2", 1}}, {}},
      {"deleting every key brings back the missing values", {{"CoinSave", 90}, {"WeaponUnlocks0", 0}},
       [] {
         // Removes both seeded values. The stored 0 no longer holds back firstTrue, so entry 0
         // reads 1, and the coins read 0 instead of 90.
         Services::GetStore().DeleteAll();
         std::vector<int> seen = AsInts(SaveLoad::GetUnlocks("WeaponUnlocks", 2, true));
         seen.push_back(SaveLoad::GetInt("CoinSave"));
         return seen;
       },
       {1, 0, 0}, {{"CoinSave", 0}, {"WeaponUnlocks0", 1}, {"WeaponUnlocks1", 0}}, {}},
  };
  return cases;
}

class SaveLoadCase : public testing::TestWithParam<Case> {};

// A failed ASSERT_TRUE leaves this function but not its caller, so the check after the restart
// still runs; `when` tells the two passes apart.
void ExpectStored(const Case& c, const char* when) {
  // Looked up on each call, so the pass after the restart does not lean on a reference taken
  // before it.
  services::KeyValueStore& store = Services::GetStore();
  for (const auto& [key, value] : c.storedAfter) {
    // Read from the store directly: SaveLoad::GetInt would create a missing key and hide its
    // absence. The optional keeps "missing" apart from "stored as 0".
    std::optional<int32_t> got = store.GetInt(key);
    ASSERT_TRUE(got.has_value()) << key << " missing " << when;
    EXPECT_EQ(*got, value) << key << " " << when;
  }
  for (const std::string& key : c.absentAfter)
    EXPECT_FALSE(store.HasKey(key)) << key << " exists " << when;
}

TEST_P(SaveLoadCase, ObservedAndStored) {
  const Case& c = GetParam();
  // Must stand before the first use of Services in the test.
  services::ScopedServices scoped;
  // Seeds bypass SaveLoad, so the rules under test have no part in preparing their own input.
  for (const auto& [key, value] : c.before) Services::GetStore().SetInt(key, value);
  EXPECT_EQ(c.act(), c.observed);
  ExpectStored(c, "after the call");
  // The same expectations are repeated after reopening, which shows that the values reached the
  // save file and not just memory.
  scoped.Reopen();
  ExpectStored(c, "after a restart");
}

INSTANTIATE_TEST_SUITE_P(Rules, SaveLoadCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           // gtest accepts letters, digits and underscores in a test name, so
                           // "count 0 or less: empty" becomes "count_0_or_less__empty". Two rows
                           // must still differ after this replacement.
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST(SaveKeys, TablesHoldEveryKeyOnce) {
  std::set<std::string_view> saved, remote;
  // insert() reports false for a name already in the set, which names the duplicate.
  for (const auto& k : game::keys::kSavedKeys) EXPECT_TRUE(saved.insert(k.name).second) << k.name;
  for (const auto& k : game::keys::kRemoteKeys) EXPECT_TRUE(remote.insert(k.name).second) << k.name;
  // Fixed totals: adding or removing a key means changing these numbers too.
  EXPECT_EQ(saved.size(), 12u);
  EXPECT_EQ(remote.size(), 22u);
  // Only the weapon unlocks are a flag list.
  for (const auto& k : game::keys::kSavedKeys) EXPECT_EQ(k.flagList, k.name == "WeaponUnlocks");
}

}  // namespace
