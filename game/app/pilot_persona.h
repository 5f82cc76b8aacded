#pragma once
// The kind of player the pilot plays as, drawn once from the seed: how often
// it looks in the shop, takes the offers on show, buys the no-ads, answers a
// fall with the revive. The same seed always makes the same player.
#include <cstdint>
#include <string>

namespace game {

struct PilotPersona {
  float shopChance = 0.0f;     // at each start screen, opening the shop first
  float skinChance = 0.0f;     // in the shop, buying a skin it can afford
  float offerChance = 0.0f;    // taking a power-up offered before a level
  float adOfferChance = 0.0f;  // the ad offers after a level (tripled coins, box, keys)
  float noAdsChance = 0.0f;    // at each start screen, until it has, tapping no ads
  float reviveChance = 1.0f;   // answering a fall with the revive

  static PilotPersona FromSeed(uint64_t seed);
  // "shop 0.40 skin 1.00 offer 0.25 ads 0.60 no-ads 0.00 revive 1.00"
  std::string Describe() const;
};

}  // namespace game
