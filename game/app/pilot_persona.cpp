#include "game/app/pilot_persona.h"

#include "engine/math/random.h"

#include <fmt/format.h>

namespace game {

PilotPersona PilotPersona::FromSeed(uint64_t seed) {
  // A stream of its own, so the moment-to-moment picks do not shift the player's make-up.
  engine::Random draw(seed * 104729u + 3u);
  PilotPersona p;
  // About half the players ever look in the shop; those who do, most of the time.
  p.shopChance = draw.Value() < 0.5f ? draw.Range(0.4f, 1.0f) : 0.0f;
  p.skinChance = draw.Range(0.5f, 1.0f);
  p.offerChance = draw.Value();
  p.adOfferChance = draw.Value();
  // One who looks in the shop is saving up for a skin: it mostly watches for the tripled coins.
  if (p.shopChance > 0.0f && p.adOfferChance < 0.75f) p.adOfferChance = 0.75f;
  // Few buy the no-ads; one who does, does it early.
  p.noAdsChance = draw.Value() < 0.35f ? draw.Range(0.5f, 1.0f) : 0.0f;
  // Nearly everyone revives nearly always; a few give some falls up.
  p.reviveChance = draw.Value() < 0.8f ? 1.0f : draw.Range(0.6f, 0.9f);
  return p;
}

std::string PilotPersona::Describe() const {
  return fmt::format("shop {:.2f} skin {:.2f} offer {:.2f} ads {:.2f} no-ads {:.2f} revive {:.2f}", shopChance,
                     skinChance, offerChance, adOfferChance, noAdsChance, reviveChance);
}

}  // namespace game
