#pragma once
// How well the pilot plays, from one number: 1 is its best (it reacts at once
// and aims true), 0 a beginner who sees an enemy late, puts the tip near it
// rather than on it, steers with a shaky hand and taps the glass more slowly.
// Every figure is a rule of thumb for how people play, not a measurement.
namespace game {

struct PilotSkill {
  float level = 1.0f;
  // Seconds between something happening on screen and the pilot acting on it.
  float reactionSeconds = 0.0f;
  // Radius of the pilot's aim scatter, as a share of the screen width.
  float scatterShare = 0.0f;
  // Seconds a scatter offset is held before the hand wanders to another.
  float scatterHoldSeconds = 0.6f;
  // Multiplies the share of the aim error corrected per frame.
  float gainFactor = 1.0f;
  // Multiplies the pause between fast taps at the charge.
  float tapPauseFactor = 1.0f;

  // The figures for a skill level, held within 0..1.
  static PilotSkill FromLevel(float level);
};

}  // namespace game
