#pragma once
// SaveLoad: the game's only way to its saved progress. Two rules on top of the
// store: a key read before it exists is created with 0, and a list of on/off
// flags is kept as one key per entry, named list name + index in decimal
// ("WeaponUnlocks12"), on exactly when the stored value is 1.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class SaveLoad {
 public:
  SaveLoad() = delete;

  static int32_t GetInt(std::string_view name);
  static void SetInt(std::string_view name, int32_t value);
  // `count` entries; a missing entry is created with 1 for index 0 when
  // firstTrue is set and 0 otherwise. count <= 0 gives an empty list.
  static std::vector<bool> GetUnlocks(std::string_view name, int count, bool firstTrue);
  // There is no way back: entries are only ever switched on.
  static void SetUnlocked(std::string_view name, int index);

  // A saved value as the game may use it: outside its key's sane range (a
  // damaged or edited save) it reads as the key's value when missing.
  static int32_t Sane(std::string_view name, int32_t value);

  // The key of one flag-list entry.
  static std::string EntryKey(std::string_view name, int index);

  // The writes made while a Batch lives reach the disk together when the
  // outermost one ends: one event's keys are saved whole or not at all.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
  // The same, held across frames: from a level's end until its reward is
  // taken. Holding twice is one hold; releasing without a hold does nothing.
  static void HoldLevelEnd();
  static void CommitLevelEnd();
  static bool levelEndHeld();
  // Forgets the hold and the warnings given, as a new session starts.
  static void ResetSharedState();

  // A saved value plus an amount, stopping at the ends of the 32-bit range
  // instead of wrapping: a damaged save can hold anything.
  static constexpr int32_t AddClamped(int32_t saved, int32_t amount) {
    const int64_t sum = static_cast<int64_t>(saved) + amount;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
  }
};

}  // namespace game
