#pragma once
// PlayCounter: counts game events where they happen, for the play report of a
// headless run. A counting file names its event once, at start-up:
//
//   const PlayCounter kShoves{"weapon.shove"};
//   ...
//   kShoves.Add();
//
// so the hot path adds to a slot and never formats or looks up a string.
// Names are "subject.event" ("weapon.shove", "powerUp.used.Whip"). A name
// ending in "Tenths" holds tenths of a unit, and the report also shows it whole
// under the name without that ending ("runner.longestStopTenths" 43 is
// "runner.longestStop" 4.3).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace game {

class PlayCounter {
 public:
  explicit PlayCounter(std::string_view name);

  void Add(int64_t amount = 1) const;
  // Keeps the larger of the count and `value`: for a record, such as the longest stop.
  void Max(int64_t value) const;
  int64_t Value() const;
  const std::string& Name() const;

  // Every event named so far with its count (zero for those not yet seen), by name.
  static std::map<std::string, int64_t> Snapshot();
  // The count of one event by name; 0 for a name never counted.
  static int64_t ValueOf(std::string_view name);
  // Counts a name given at run time (a power-up's type, say); slower than a named counter.
  static void AddByName(std::string_view name, int64_t amount = 1);
  // Every count back to zero, names kept: each run starts from nothing.
  static void ResetAll();

 private:
  size_t slot_;
};

}  // namespace game
