#include "game/app/pilot_skill.h"

#include <algorithm>
#include <cmath>

namespace game {

PilotSkill PilotSkill::FromLevel(float level) {
  PilotSkill s;
  s.level = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
  const float lack = 1.0f - s.level;
  // A quick player answers in about a fifth of a second; a beginner takes more than half a second.
  s.reactionSeconds = 0.55f * lack;
  // A beginner's tip lands anywhere within about a sixth of the screen of the figure.
  s.scatterShare = 0.16f * lack;
  s.gainFactor = 1.0f - 0.5f * lack;
  // Twelve taps a second at best, about six for a beginner.
  s.tapPauseFactor = 1.0f + lack;
  return s;
}

}  // namespace game
