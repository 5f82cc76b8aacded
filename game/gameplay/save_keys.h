#pragma once
// Every saved key and every remotely tuned value the game reads, in one place.
// Components still hold their own key fields (…SaveName, …Remote) as authored;
// this table is what they are checked against.
#include <array>
#include <cstdint>
#include <string_view>

namespace game::keys {

// --- saved progress (SaveLoad) ---
inline constexpr std::string_view kLevelSave = "LevelSave";
inline constexpr std::string_view kTutorialLevelSave = "TutorialLevelSave";
inline constexpr std::string_view kCoinSave = "CoinSave";
inline constexpr std::string_view kNoAdsBought = "NoAdsBought";
inline constexpr std::string_view kHapticSave = "HapticSave";
inline constexpr std::string_view kSoundSave = "SoundSave";
inline constexpr std::string_view kMusicSave = "MusicSave";
inline constexpr std::string_view kSelectedWeapon = "SelectedWeapon";
inline constexpr std::string_view kWeaponUnlocks = "WeaponUnlocks";  // flag list: + skin index
inline constexpr std::string_view kNextUnlock = "NextUnlock";
inline constexpr std::string_view kNextUnlockAmount = "NextUnlockAmount";
inline constexpr std::string_view kKeyAmount = "KeyAmount";

// A bound on counters and levels, saved or tuned: far beyond anything a player
// reaches, and far enough inside the 32-bit range that the game's arithmetic on
// them (a level + 1, a start level - an interval) cannot overflow.
inline constexpr int32_t kSaneCount = 1'000'000;

struct SavedKey {
  std::string_view name;
  bool flagList;     // stored as name + index, one key per entry
  int32_t missing;   // value when the key does not exist (flag lists: entry 0 reads 1, others 0)
  std::string_view meaning;
  // A saved value outside lo..hi (a damaged or edited save) reads as `missing`, with a warning.
  int32_t lo, hi;
};

inline constexpr std::array<SavedKey, 12> kSavedKeys{{
    {kLevelSave, false, 0, "zero-based index of the current normal level", 0, kSaneCount},
    {kTutorialLevelSave, false, 0, "number of tutorial levels completed", 0, kSaneCount},
    {kCoinSave, false, 0, "the coin total", 0, INT32_MAX},
    {kNoAdsBought, false, 0, "1 once the no-ads purchase is owned", 0, 1},
    {kHapticSave, false, 0, "1 when haptics are switched off, 0 when on", 0, 1},
    {kSoundSave, false, 0, "1 when sound is switched off, 0 when on", 0, 1},
    {kMusicSave, false, 0, "1 when music is switched off, 0 when on", 0, 1},
    {kSelectedWeapon, false, 0, "index of the selected weapon skin", 0, kSaneCount},
    {kWeaponUnlocks, true, 0, "1 when that weapon skin is unlocked; skin 0 starts unlocked", 0, 1},
    {kNextUnlock, false, 0, "skin the next gift unlocks; 0 is read as 1 by the shop", 0, kSaneCount},
    {kNextUnlockAmount, false, 0, "victories counted toward the next gift", 0, kSaneCount},
    {kKeyAmount, false, 0, "keys held, 0 to 3", 0, 3},
}};

// The table's entry for a saved key (a flag list's entries by their list), or null.
constexpr const SavedKey* FindSavedKey(std::string_view key) {
  for (const SavedKey& k : kSavedKeys) {
    if (!k.flagList && key == k.name) return &k;
    if (k.flagList && key.size() > k.name.size() && key.substr(0, k.name.size()) == k.name &&
        key.find_first_not_of("0123456789", k.name.size()) == std::string_view::npos)
      return &k;
  }
  return nullptr;
}

// --- remote tuning ---
inline constexpr std::string_view kZonesUpdate = "ZonesUpdate";
inline constexpr std::string_view kAlternativeTutorial = "AlternativeTutorial";
inline constexpr std::string_view kTutorial0 = "Tutorial0";
inline constexpr std::string_view kTutorial1 = "Tutorial1";
inline constexpr std::string_view kPowerUpAlternate = "PowerUpAlternate";
inline constexpr std::string_view kPowerUpStartLevel = "PowerUpStartLevel";
inline constexpr std::string_view kPowerUpLevelInterval = "PowerUpLevelInterval";
inline constexpr std::string_view kInterstialStartLevel = "InterstialStartLevel";
inline constexpr std::string_view kInterstialInterval = "InterstialInterval";
inline constexpr std::string_view kEnemyIncreaseAmount = "EnemyIncreaseAmount";
inline constexpr std::string_view kEnemyHealthBar = "EnemyHealthBar";
inline constexpr std::string_view kStoreReviewLevel = "StoreReviewLevel";
inline constexpr std::string_view kDeathCountdown = "DeathCountdown";
inline constexpr std::string_view kKeyStart = "KeyStart";
inline constexpr std::string_view kKeyInterval = "KeyInterval";
inline constexpr std::string_view kGiftInterval = "GiftInterval";
inline constexpr std::string_view kEndRewardedIsCoin = "EndRewardedIsCoin";
inline constexpr std::string_view kEndRewardedFillAmount = "EndRewardedFillAmount";
inline constexpr std::string_view kOpenBoxWithRewarded = "OpenBoxWithRewarded";
inline constexpr std::string_view kFirstThreeKeysPercent = "FirstThreeKeysPercent";
inline constexpr std::string_view kSecondThreeKeysPercent = "SecondThreeKeysPercent";
inline constexpr std::string_view kThirdThreeKeysPercent = "ThirdThreeKeysPercent";
// A delayed object reads a float under a key named per instance, default 3 s.
inline constexpr float kDelayedObjectDefault = 3.0f;

enum class RemoteType { Integer, Float, Boolean };

struct RemoteKey {
  std::string_view name;
  RemoteType type;
  // The reader's default. When fromScene is set it is the constructor value of
  // the reading component's field, which a scene may override; GiftInterval has
  // no constructor value at all (hasDefault false): the shop's scene gives it.
  double defaultValue;
  bool fromScene;
  bool hasDefault;
  std::string_view meaning;
  // Integers outside lo..hi fall back to the reader's default, with a warning.
  int32_t lo = -kSaneCount, hi = kSaneCount;
};

inline constexpr std::array<RemoteKey, 22> kRemoteKeys{{
    {kZonesUpdate, RemoteType::Integer, 1234567, false, true, "decimal digits give the zone order", 0, INT32_MAX},
    {kAlternativeTutorial, RemoteType::Boolean, 0, true, true,
     "skip the tutorials and show the second tutorial level as normal level 2"},
    {kTutorial0, RemoteType::Boolean, 1, false, true, "play the first tutorial level"},
    {kTutorial1, RemoteType::Boolean, 1, false, true, "play the second tutorial level"},
    {kPowerUpAlternate, RemoteType::Integer, 0, true, true,
     "which close button the power-up panel shows"},
    {kPowerUpStartLevel, RemoteType::Integer, 1, true, true,
     "first normal level (shown number) offered a power-up"},
    {kPowerUpLevelInterval, RemoteType::Integer, 1, true, true, "levels between power-up offers"},
    {kInterstialStartLevel, RemoteType::Integer, 2, false, true,
     "first normal level (shown number) after whose end interstitials may show"},
    {kInterstialInterval, RemoteType::Float, 30, false, true, "seconds between interstitials"},
    {kEnemyIncreaseAmount, RemoteType::Integer, 0, true, true, "extra enemies woken in each level"},
    {kEnemyHealthBar, RemoteType::Boolean, 1, true, true, "show enemy health bars"},
    {kStoreReviewLevel, RemoteType::Integer, 2, true, true,
     "total level (shown number) after whose victory no interstitial shows"},
    {kDeathCountdown, RemoteType::Integer, 6, true, true, "seconds of the revive countdown"},
    {kKeyStart, RemoteType::Integer, 1, false, true, "first level (shown number) that shows a key"},
    {kKeyInterval, RemoteType::Integer, 1, false, true, "levels between keys"},
    {kGiftInterval, RemoteType::Integer, 0, true, false, "victories per weapon gift"},
    {kEndRewardedIsCoin, RemoteType::Boolean, 1, true, true,
     "which end-of-level rewarded offer the victory panel shows"},
    {kEndRewardedFillAmount, RemoteType::Integer, 1, true, true,
     "gift progress added by the rewarded box-fill offer"},
    {kOpenBoxWithRewarded, RemoteType::Boolean, 1, true, true,
     "the gift box panel shows its rewarded controls rather than its free ones"},
    {kFirstThreeKeysPercent, RemoteType::Integer, 20, true, true, "key chest chance, first band"},
    {kSecondThreeKeysPercent, RemoteType::Integer, 20, true, true, "key chest chance, second band"},
    {kThirdThreeKeysPercent, RemoteType::Integer, 20, true, true, "key chest chance, third band"},
}};

}  // namespace game::keys
