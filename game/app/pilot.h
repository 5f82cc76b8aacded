#pragma once
// Pilot: the game's attract mode. It plays the way a person does: it looks at
// the screen (the buttons on show and what they do, the panels, the figures
// and the pole's tip projected through the camera) and answers with the
// pointer alone: taps, drags and fast tapping. It never calls into the game;
// whatever it achieves goes through the same input a finger would give.
//
// The seed makes the player: some look in the shop and buy a skin they can
// afford, some take the offers on show, some buy the no-ads, nearly all
// answer a fall with the revive (PilotPersona). The skill makes it play
// better or worse: a weaker pilot acts later and aims with more scatter
// (PilotSkill), still only through the pointer and the same for a seed.
#include "engine/math/math.h"
#include "engine/math/random.h"
#include "game/app/button_role.h"
#include "game/app/pilot_persona.h"
#include "game/app/pilot_skill.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Input;
class World;
}  // namespace engine

namespace game {

class WhipController;

class Pilot {
 public:
  // `skill`: 0 (a beginner) to 1 (its best, the default).
  explicit Pilot(uint64_t seed, float skill = 1.0f);

  // Looks at the world as last drawn and queues this frame's pointer events
  // on its input. Call once per frame, before the frame runs.
  void Update(engine::World& world, float frameSeconds);

  const PilotPersona& persona() const { return persona_; }
  const PilotSkill& skill() const { return skill_; }
  // What the pilot last did ("tap ReviveButton (revive)", "drag"), for logs and tests.
  const std::string& lastAction() const { return lastAction_; }
  // Screen pixels from the pole's tip to the point aimed at, when aiming.
  engine::Vec2 lastAimError() const { return lastAimError_; }

  // The screens the pilot tells apart, in the order it answers them.
  enum class Screen { None, TutorialPopup, Purchase, Defeat, Chest, Box, Prizes, Offer, Shop, Start, Other };
  static const char* ToString(Screen screen);

  // A button on show: what it is for, and whether a tap at its middle lands on it.
  struct Shown {
    engine::Button* button = nullptr;
    ButtonReading reading;
    bool reachable = false;  // worked out by FindReachable only
  };
  // Every button on show, read.
  static std::vector<Shown> ReadScreen(engine::World& world);
  // Which of them a tap at its middle lands on: asked of the canvas only when
  // the pilot is about to choose, as that is the dear part of reading.
  static void FindReachable(engine::World& world, std::vector<Shown>& shown);

 private:
  void Tap(engine::Input& input, const Shown& shown);
  void TapAt(engine::Input& input, engine::Vec2 at);
  void ReleaseDrag(engine::Input& input);
  bool AnswerButtons(engine::World& world, engine::Input& input, float frameSeconds);
  // The button this screen calls for now, if any.
  const Shown* Choose(Screen screen, const std::vector<Shown>& shown, bool running);
  const Shown* ChooseShop(const std::vector<Shown>& shown);
  const Shown* ChooseStart(const std::vector<Shown>& shown);
  const Shown* ChooseOther(const std::vector<Shown>& shown, bool running);
  const Shown* Pick(const std::vector<const Shown*>& from);
  bool Chance(float p) { return p > 0.0f && random_.Value() < p; }
  // The screen's one yes-or-no, drawn the first time it is asked and kept while the screen shows.
  bool Decide(float chance);
  bool TapFast(engine::World& world, engine::Input& input);
  void Aim(engine::World& world, engine::Input& input, float frameSeconds);
  // The enemy the runner is about to meet: the nearest standing one ahead.
  std::optional<engine::Vec3> TargetPoint(engine::World& world) const;
  // The nearest bullet or thrown weapon flying at the runner from ahead (pilot_threats.cpp).
  std::optional<engine::Vec3> ThreatTargetPoint(engine::World& world) const;
  std::optional<engine::Vec3> TipPoint(engine::World& world) const;
  // A level button not yet pressed (still its own colour) that lies ahead and
  // nearer than `nearest`, which it then lowers (pilot_buttons.cpp).
  std::optional<engine::Vec3> ButtonPoint(const engine::Vec3& at, const engine::Vec3& ahead, float& nearest) const;

  // --- power-ups (pilot_power_ups.cpp) ---
  // The offered power-up to take: one not tried yet, when there is one, and
  // not the whip into a level with shooters while anything else is offered.
  const Shown* PickPowerUp(const std::vector<const Shown*>& offered);
  // Whether the level about to be played has enemies that shoot.
  bool LevelHasShooters() const;
  // Remembers the power-up in hand (from an offer or a tutorial) as tried.
  void NoteHeldPowerUp();
  WhipController* ActiveWhip() const;
  // With the whip in hand: taps the enemy in reach, swipes it away once held.
  // True when the frame went to the whip.
  bool PlayWhip(engine::World& world, engine::Input& input, float frameSeconds);
  // Stopped at a drill wall with the drill: the point of the wall to bore at now.
  std::optional<engine::Vec3> DrillWallPoint() const;

  PilotPersona persona_;
  PilotSkill skill_;
  engine::Random random_;
  // The hand's own stream: a weaker pilot's scatter leaves the choices above as they were.
  engine::Random hand_;
  // Where the aimed-at figure showed on screen lately (game clock, pixels): a
  // pilot that reacts late steers at where it was a moment ago.
  std::deque<std::pair<float, engine::Vec2>> seen_;
  float aimClock_ = 0.0f;
  engine::Vec2 scatter_{0.0f};
  float scatterLeft_ = 0.0f;
  // Seconds before the next tap on a button, so panels get time to show.
  float buttonCooldown_ = 0.0f;
  float tapCooldown_ = 0.0f;
  bool dragging_ = false;
  bool releasePending_ = false;
  engine::Vec2 pointer_{0.0f};

  // The screen on show, how long it has shown, and what was decided on it.
  Screen screen_ = Screen::None;
  float screenSeconds_ = 0.0f;
  float sinceTap_ = 0.0f;  // seconds since the last tap on a button
  bool paused_ = false;  // the time scale is 0 (the power-up tutorial)
  std::set<const engine::GameObject*> tapped_;
  std::optional<bool> yes_;  // the screen's one choice (revive, take the offer...), once drawn
  int moreKeysTaken_ = 0;
  bool skinBought_ = false;
  // The start screen outlives the shop opened over it: its plan is kept until the level starts.
  bool startPlanned_ = false;
  bool wantsShop_ = false;
  bool shopVisited_ = false;
  bool wantsNoAds_ = false;
  bool noAdsTapped_ = false;
  const engine::GameObject* noAdsButton_ = nullptr;  // compared, never followed
  bool purchaseConfirmed_ = false;
  float sinceNoAds_ = 1e9f;

  // Power-ups: those had in hand so far (by the word on their button), the whip's swipe under way.
  std::set<std::string> triedPowerUps_;
  int swipeFrame_ = -1;
  engine::Vec2 swipe_{0.0f};
  float whipCooldown_ = 0.0f;
  float holdSeen_ = 0.0f;  // how long it has watched the whip hold

  std::string lastAction_;
  engine::Vec2 lastAimError_{0.0f};
};

}  // namespace game
