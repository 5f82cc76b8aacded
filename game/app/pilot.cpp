#include "game/app/pilot.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/weapons/tip_controller.h"
#include "game/world/map_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace game {

namespace {

// A person needs a moment between taps on successive screens.
constexpr float kButtonPause = 0.35f;
// A screen the pilot has no rule for, with the game standing still, is
// answered by its labels after this long.
constexpr float kStuckSeconds = 1.5f;
// ... and, while the game is paused, by any button on it after this long.
constexpr float kPausedStuckSeconds = 3.0f;
// A screen still waiting this long after the pilot's taps on it gets them again.
constexpr float kRetrySeconds = 2.0f;
// A purchase confirmation is looked for this long after the no-ads tap.
constexpr float kPurchaseSeconds = 20.0f;
// Fast taps in the charge: about twelve a second.
constexpr float kTapPause = 0.08f;
// How far ahead (metres) an enemy is worth aiming at.
constexpr float kAimRange = 14.0f;
// Where on a figure the pilot aims: about chest height.
constexpr float kAimHeight = 1.1f;
// Share of the screen error corrected per frame, and the largest finger move
// per frame as a share of the screen width.
constexpr float kAimGain = 0.18f;
constexpr float kMaxMove = 0.025f;

// What the pilot chose, for the play report.
const PlayCounter kShopVisits{"pilot.shopVisit"};
const PlayCounter kSkinsBought{"pilot.skinBought"};
const PlayCounter kOffersTaken{"pilot.offerTaken"};
const PlayCounter kOffersDeclined{"pilot.offerDeclined"};
const PlayCounter kNoAdsTaps{"pilot.noAdsTap"};
const PlayCounter kRevives{"pilot.revive"};
const PlayCounter kRevivesDeclined{"pilot.reviveDeclined"};
const PlayCounter kTutorialTaps{"pilot.tutorialTap"};
const PlayCounter kLastResortTaps{"pilot.unknownTap"};

engine::Vec2 Centre(const engine::Button& button) {
  if (auto* rect = button.gameObject().GetComponent<engine::RectTransform>()) {
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    return engine::Vec2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
  }
  return engine::Vec2(button.transform().position());
}

bool IsUnder(const engine::Button& button, const engine::GameObject* panel) {
  for (const engine::Transform* t = &button.transform(); t; t = t->parent())
    if (&t->gameObject() == panel) return true;
  return false;
}

bool Is(const Pilot::Shown& s, std::initializer_list<ButtonRole> roles) {
  return std::find(roles.begin(), roles.end(), s.reading.role) != roles.end();
}

bool Any(const std::vector<Pilot::Shown>& shown, std::initializer_list<ButtonRole> roles) {
  return std::any_of(shown.begin(), shown.end(), [&](const Pilot::Shown& s) { return Is(s, roles); });
}

// The buttons with one of these roles that a tap would reach.
std::vector<const Pilot::Shown*> Reachable(const std::vector<Pilot::Shown>& shown, std::initializer_list<ButtonRole> roles) {
  std::vector<const Pilot::Shown*> out;
  for (const Pilot::Shown& s : shown)
    if (s.reachable && Is(s, roles)) out.push_back(&s);
  return out;
}

Pilot::Screen Classify(const std::vector<Pilot::Shown>& shown) {
  using R = ButtonRole;
  using S = Pilot::Screen;
  if (Any(shown, {R::TutorialPowerUp})) return S::TutorialPopup;
  if (Any(shown, {R::PurchaseStep})) return S::Purchase;
  if (Any(shown, {R::Revive, R::DeclineRevive})) return S::Defeat;
  if (Any(shown, {R::Gift, R::MoreKeys, R::CloseChest})) return S::Chest;
  if (Any(shown, {R::OpenBox, R::DeclineBox, R::CloseBox})) return S::Box;
  if (Any(shown, {R::ClaimOffer, R::ClaimPlain})) return S::Prizes;
  if (Any(shown, {R::TakeOffer, R::DeclineOffer})) return S::Offer;
  if (Any(shown, {R::BuySkin, R::SelectSkin})) return S::Shop;
  if (Any(shown, {R::Start})) return S::Start;
  if (Any(shown, {R::Unknown, R::Close})) return S::Other;
  return S::None;
}

// The coin total as the HUD shows it; nothing when it is not on show.
std::optional<int> ShownCoins() {
  GameplayManager* manager = GameplayManager::Main();
  const engine::Text* text = manager ? manager->coinText.get() : nullptr;
  if (!text || !text->isActiveAndEnabled()) return std::nullopt;
  return ReadNumber(text->text);
}

}  // namespace

const char* Pilot::ToString(Screen screen) {
  switch (screen) {
    case Screen::None: return "none";
    case Screen::TutorialPopup: return "tutorial popup";
    case Screen::Purchase: return "purchase";
    case Screen::Defeat: return "defeat";
    case Screen::Chest: return "chest";
    case Screen::Box: return "box";
    case Screen::Prizes: return "prizes";
    case Screen::Offer: return "offer";
    case Screen::Shop: return "shop";
    case Screen::Start: return "start";
    case Screen::Other: return "other";
  }
  return "none";
}

Pilot::Pilot(uint64_t seed, float skill)
    : persona_(PilotPersona::FromSeed(seed)),
      skill_(PilotSkill::FromLevel(skill)),
      random_(seed * 7919u + 17u),
      hand_(seed * 6271u + 29u) {}

std::vector<Pilot::Shown> Pilot::ReadScreen(engine::World& world) {
  std::vector<Shown> shown;
  for (engine::Button* b : world.FindObjectsOfType<engine::Button>()) {
    if (!b->IsInteractable()) continue;
    Shown s;
    s.button = b;
    s.reading = ReadButton(*b);
    shown.push_back(std::move(s));
  }
  // A close button on a panel of offers is the way to decline them.
  for (Shown& s : shown) {
    if (s.reading.role != ButtonRole::Close) continue;
    const bool onOffer = std::any_of(shown.begin(), shown.end(), [&](const Shown& o) {
      return o.reading.role == ButtonRole::TakeOffer && IsUnder(*o.button, s.reading.closes);
    });
    if (onOffer) s.reading.role = ButtonRole::DeclineOffer;
  }
  return shown;
}

void Pilot::FindReachable(engine::World& world, std::vector<Shown>& shown) {
  const engine::CanvasSystem* canvas = world.FindSystem<engine::CanvasSystem>();
  std::vector<engine::Vec2> centres;
  centres.reserve(shown.size());
  for (const Shown& s : shown) centres.push_back(Centre(*s.button));
  // What a finger at its middle would press: a button under a backdrop is seen, not reached.
  const std::vector<engine::Button*> under = canvas ? canvas->ButtonsAt(centres) : std::vector<engine::Button*>{};
  for (size_t i = 0; i < shown.size(); ++i) shown[i].reachable = !canvas || under[i] == shown[i].button;
}

void Pilot::TapAt(engine::Input& input, engine::Vec2 at) {
  ReleaseDrag(input);
  input.QueuePointerDown(at);
  pointer_ = at;
  // The finger comes up in the next frame, as it would.
  releasePending_ = true;
}

void Pilot::Tap(engine::Input& input, const Shown& shown) {
  TapAt(input, Centre(*shown.button));
  tapped_.insert(&shown.button->gameObject());
  lastAction_ = "tap " + shown.button->gameObject().name();
  buttonCooldown_ = kButtonPause + skill_.reactionSeconds;
  sinceTap_ = 0.0f;
}

void Pilot::ReleaseDrag(engine::Input& input) {
  if (!dragging_) return;
  input.QueuePointerUp(pointer_);
  dragging_ = false;
}

void Pilot::Update(engine::World& world, float frameSeconds) {
  engine::Input& input = world.input();
  buttonCooldown_ = std::max(0.0f, buttonCooldown_ - frameSeconds);
  tapCooldown_ = std::max(0.0f, tapCooldown_ - frameSeconds);
  sinceNoAds_ += frameSeconds;
  sinceTap_ += frameSeconds;
  if (releasePending_) {
    input.QueuePointerUp(pointer_);
    releasePending_ = false;
    return;
  }
  if (AnswerButtons(world, input, frameSeconds)) return;
  if (TapFast(world, input)) return;
  NoteHeldPowerUp();
  if (PlayWhip(world, input, frameSeconds)) return;
  Aim(world, input, frameSeconds);
}

bool Pilot::Decide(float chance) {
  if (!yes_) yes_ = chance >= 1.0f || Chance(chance);
  return *yes_;
}

const Pilot::Shown* Pilot::Pick(const std::vector<const Shown*>& from) {
  if (from.empty()) return nullptr;
  return from[static_cast<size_t>(random_.Range(0, static_cast<int>(from.size())))];
}

bool Pilot::AnswerButtons(engine::World& world, engine::Input& input, float frameSeconds) {
  std::vector<Shown> shown = ReadScreen(world);
  const Screen screen = Classify(shown);
  if (screen != screen_) {
    screen_ = screen;
    screenSeconds_ = 0.0f;
    tapped_.clear();
    yes_.reset();
    moreKeysTaken_ = 0;
    skinBought_ = false;
  } else {
    screenSeconds_ += frameSeconds;
  }
  // The start screen's plan lasts until its start button goes.
  if (!Any(shown, {ButtonRole::Start})) startPlanned_ = false;
  const bool known = screen != Screen::None && screen != Screen::Other;
  // A screen is answered once it has settled, and a moment after the last tap.
  if (known && (buttonCooldown_ > 0.0f || screenSeconds_ < kButtonPause + skill_.reactionSeconds)) return true;
  if (buttonCooldown_ > 0.0f) return false;
  PlayerController* player = PlayerController::Main();
  paused_ = world.time().timeScale() <= 0.0f;
  const bool running = player && player->running && !PlayerController::isDead && !paused_;
  // With no screen to answer nothing is chosen, so the canvas is not asked what a tap would reach.
  if (screen == Screen::None) return known;
  FindReachable(world, shown);
  const Shown* pick = Choose(screen, shown, running);
  if (!pick) return known;
  Tap(input, *pick);
  return true;
}

const Pilot::Shown* Pilot::Choose(Screen screen, const std::vector<Shown>& shown, bool running) {
  using R = ButtonRole;
  switch (screen) {
    case Screen::TutorialPopup: {
      // The game waits, paused, for the power-up the hand points at: the one
      // the popup raised above the others.
      const Shown* pick = nullptr;
      for (const Shown* s : Reachable(shown, {R::TutorialPowerUp}))
        if (!pick || s->button->transform().GetSiblingIndex() > pick->button->transform().GetSiblingIndex()) pick = s;
      if (pick) kTutorialTaps.Add();
      return pick;
    }
    case Screen::Purchase: {
      // Through the dialog, not out of it, each step once (a second press
      // would start a second purchase); a dialog that stays after that is closed.
      std::vector<const Shown*> onward, away;
      for (const Shown* s : Reachable(shown, {R::PurchaseStep})) {
        if (tapped_.count(&s->button->gameObject())) continue;
        (ReadLabel(s->reading.label) == LabelKind::Dismiss ? away : onward).push_back(s);
      }
      if (const Shown* pick = Pick(onward)) return pick;
      if (sinceTap_ < kRetrySeconds) return nullptr;
      if (const Shown* pick = Pick(away)) return pick;
      return ChooseOther(shown, false);
    }
    case Screen::Defeat: {
      const std::vector<const Shown*> revive = Reachable(shown, {R::Revive});
      const std::vector<const Shown*> decline = Reachable(shown, {R::DeclineRevive});
      const bool wantsRevive = Decide(persona_.reviveChance);
      if (wantsRevive && !revive.empty()) {
        kRevives.Add();
        return revive.front();
      }
      // Giving up: as chosen, or once the revive has timed out.
      if (decline.empty() || (wantsRevive && Any(shown, {R::Revive}))) return nullptr;
      kRevivesDeclined.Add();
      return decline.front();
    }
    case Screen::Chest: {
      // While keys are left the gifts are opened; when they are spent, more keys or on.
      const std::vector<const Shown*> moreKeys = Reachable(shown, {R::MoreKeys});
      const std::vector<const Shown*> onward = Reachable(shown, {R::CloseChest});
      if (!moreKeys.empty() || !onward.empty()) {
        if (!moreKeys.empty() && moreKeysTaken_ == 0 && (onward.empty() || Chance(persona_.adOfferChance))) {
          ++moreKeysTaken_;
          return moreKeys.front();
        }
        if (!onward.empty()) return onward.front();
      }
      std::vector<const Shown*> gifts;
      for (const Shown* s : Reachable(shown, {R::Gift}))
        if (!tapped_.count(&s->button->gameObject())) gifts.push_back(s);
      // Every gift tapped and still nothing else offered: a tap went unheard; try them again.
      if (gifts.empty() && sinceTap_ > kRetrySeconds) {
        tapped_.clear();
        gifts = Reachable(shown, {R::Gift});
      }
      return Pick(gifts);
    }
    case Screen::Box: {
      if (const Shown* close = Pick(Reachable(shown, {R::CloseBox}))) return close;
      const std::vector<const Shown*> open = Reachable(shown, {R::OpenBox});
      const std::vector<const Shown*> decline = Reachable(shown, {R::DeclineBox});
      if (decline.empty() || Decide(persona_.adOfferChance)) return Pick(open.empty() ? decline : open);
      return Pick(decline);
    }
    case Screen::Prizes: {
      const std::vector<const Shown*> offer = Reachable(shown, {R::ClaimOffer});
      const std::vector<const Shown*> plain = Reachable(shown, {R::ClaimPlain});
      if (plain.empty() || (!offer.empty() && Decide(persona_.adOfferChance))) return Pick(offer.empty() ? plain : offer);
      return Pick(plain);
    }
    case Screen::Offer: {
      const std::vector<const Shown*> take = Reachable(shown, {R::TakeOffer});
      const std::vector<const Shown*> decline = Reachable(shown, {R::DeclineOffer});
      if (!take.empty() && (decline.empty() || Decide(persona_.offerChance))) {
        kOffersTaken.Add();
        return PickPowerUp(take);
      }
      if (decline.empty()) return nullptr;
      kOffersDeclined.Add();
      return Pick(decline);
    }
    case Screen::Shop: return ChooseShop(shown);
    case Screen::Start: return ChooseStart(shown);
    case Screen::Other: return ChooseOther(shown, running);
    case Screen::None: return nullptr;
  }
  return nullptr;
}

const Pilot::Shown* Pilot::ChooseShop(const std::vector<Shown>& shown) {
  if (!skinBought_ && Decide(persona_.skinChance)) {
    // A skin whose price, as its button shows it, the coins on show cover.
    if (const std::optional<int> coins = ShownCoins()) {
      std::vector<const Shown*> affordable;
      for (const Shown* s : Reachable(shown, {ButtonRole::BuySkin})) {
        const std::optional<int> price = ReadNumber(s->reading.label);
        if (price && *price > 0 && *price <= *coins) affordable.push_back(s);
      }
      if (const Shown* pick = Pick(affordable)) {
        skinBought_ = true;
        kSkinsBought.Add();
        return pick;
      }
    }
  }
  // Done looking: the close button on the shop's own panel.
  for (const Shown* s : Reachable(shown, {ButtonRole::Close})) {
    const bool onShop = std::any_of(shown.begin(), shown.end(), [&](const Shown& o) {
      return (o.reading.role == ButtonRole::BuySkin || o.reading.role == ButtonRole::SelectSkin) &&
             IsUnder(*o.button, s->reading.closes);
    });
    if (onShop) return s;
  }
  return ChooseOther(shown, false);
}

const Pilot::Shown* Pilot::ChooseStart(const std::vector<Shown>& shown) {
  if (!startPlanned_) {
    startPlanned_ = true;
    shopVisited_ = false;
    wantsShop_ = Chance(persona_.shopChance);
    wantsNoAds_ = !noAdsTapped_ && Chance(persona_.noAdsChance);
  }
  if (wantsShop_ && !shopVisited_) {
    if (const Shown* shop = Pick(Reachable(shown, {ButtonRole::OpenShop}))) {
      shopVisited_ = true;
      kShopVisits.Add();
      return shop;
    }
  }
  if (wantsNoAds_ && !noAdsTapped_) {
    if (const Shown* noAds = Pick(Reachable(shown, {ButtonRole::NoAds}))) {
      noAdsTapped_ = true;
      noAdsButton_ = &noAds->button->gameObject();
      sinceNoAds_ = 0.0f;
      kNoAdsTaps.Add();
      return noAds;
    }
  }
  // A purchase dialog the no-ads tap opened, whose own button buys: through it.
  if (noAdsTapped_ && !purchaseConfirmed_ && sinceNoAds_ < kPurchaseSeconds)
    for (const Shown* s : Reachable(shown, {ButtonRole::NoAds}))
      if (&s->button->gameObject() != noAdsButton_) {
        purchaseConfirmed_ = true;
        return s;
      }
  if (const Shown* start = Pick(Reachable(shown, {ButtonRole::Start}))) return start;
  // The start button covered by something the pilot has no rule for: read its labels.
  return ChooseOther(shown, false);
}

const Pilot::Shown* Pilot::ChooseOther(const std::vector<Shown>& shown, bool running) {
  // While the level goes on, an unknown button is left alone; only a game
  // standing still behind a panel calls for reading its labels.
  if (running || screenSeconds_ < kStuckSeconds) return nullptr;
  std::vector<const Shown*> confirm, dismiss, close, any;
  for (const Shown& s : shown) {
    if (!s.reachable || !Is(s, {ButtonRole::Unknown, ButtonRole::Close})) continue;
    const LabelKind kind = ReadLabel(s.reading.label);
    if (kind == LabelKind::Confirm) confirm.push_back(&s);
    if (kind == LabelKind::Dismiss) dismiss.push_back(&s);
    if (s.reading.role == ButtonRole::Close) close.push_back(&s);
    if (s.reading.role == ButtonRole::Unknown) any.push_back(&s);
  }
  const Shown* pick = nullptr;
  if (sinceNoAds_ < kPurchaseSeconds && !confirm.empty()) pick = Pick(confirm);
  if (!pick) pick = Pick(dismiss);
  if (!pick) pick = Pick(close);
  if (!pick && paused_ && screenSeconds_ >= kPausedStuckSeconds) pick = Pick(any.empty() ? confirm : any);
  if (pick) kLastResortTaps.Add();
  return pick;
}

bool Pilot::TapFast(engine::World& world, engine::Input& input) {
  // The "tap fast" sign or the charge gauge on screen: time to hammer the glass.
  auto shown = [](const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); };
  GameplayManager* manager = GameplayManager::Main();
  PlayerController* player = PlayerController::Main();
  const bool charging = (manager && shown(manager->tapFastPanel)) || (player && shown(player->chargeIndicatorPanel));
  if (!charging) return false;
  if (tapCooldown_ > 0.0f) return true;
  // Lower middle of the screen: away from the panels' buttons.
  const engine::Vec2 at(world.screen().width * 0.5f, world.screen().height * 0.3f);
  TapAt(input, at);
  lastAction_ = "tap fast";
  tapCooldown_ = kTapPause * skill_.tapPauseFactor;
  return true;
}

std::optional<engine::Vec3> Pilot::TargetPoint(engine::World& world) const {
  if (std::optional<engine::Vec3> threat = ThreatTargetPoint(world)) return threat;
  PlayerController* player = PlayerController::Main();
  MapController* map = MapController::Main();
  if (!player || !map) return std::nullopt;
  if (std::optional<engine::Vec3> wall = DrillWallPoint()) return wall;
  const engine::Vec3 at = player->transform().position();
  const engine::Vec3 ahead = player->transform().forward();
  std::optional<engine::Vec3> best;
  float bestDistance = kAimRange;
  for (const engine::Ref<EnemyController>& ref : map->enemies) {
    EnemyController* enemy = ref.get();
    if (!enemy || enemy->isDead || !enemy->gameObject().activeInHierarchy()) continue;
    engine::Vec3 body = enemy->transform().position();
    const auto hips = static_cast<size_t>(EnemyController::LimbIndex::Hips);
    if (enemy->limbs.size() > hips && enemy->limbs[hips].ragdoll) body = enemy->limbs[hips].ragdoll->transform().position();
    const engine::Vec3 to = body - at;
    const float along = glm::dot(to, ahead);
    if (along < 0.5f) continue;  // behind or beside: the runner deals with those itself
    const float distance = glm::length(to);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = engine::Vec3(body.x, body.y - 1.0f + kAimHeight, body.z);
    }
  }
  if (auto button = ButtonPoint(at, ahead, bestDistance)) best = button;
  return best;
}

std::optional<engine::Vec3> Pilot::TipPoint(engine::World& world) const {
  (void)world;
  PlayerController* player = PlayerController::Main();
  if (!player) return std::nullopt;
  if (TipController* tip = player->tipController.get()) return tip->transform().position();
  return std::nullopt;
}

void Pilot::Aim(engine::World& world, engine::Input& input, float frameSeconds) {
  PlayerController* player = PlayerController::Main();
  engine::Camera* camera = engine::Camera::main(world);
  const bool running = player && player->running && !PlayerController::isDead;
  const std::optional<engine::Vec3> target = running ? TargetPoint(world) : std::nullopt;
  const std::optional<engine::Vec3> tip = running ? TipPoint(world) : std::nullopt;
  aimClock_ += frameSeconds;
  if (!camera || !target || !tip) {
    seen_.clear();
    ReleaseDrag(input);
    lastAction_ = "wait";  // nothing to aim at: no drag to measure
    return;
  }
  const engine::Vec3 targetScreen = camera->WorldToScreenPoint(*target);
  const engine::Vec3 tipScreen = camera->WorldToScreenPoint(*tip);
  if (targetScreen.z <= 0.0f || tipScreen.z <= 0.0f) {
    seen_.clear();
    ReleaseDrag(input);
    lastAction_ = "wait";
    return;
  }
  const float width = static_cast<float>(world.screen().width);
  const float height = static_cast<float>(world.screen().height);
  lastAimError_ = engine::Vec2(targetScreen) - engine::Vec2(tipScreen);
  // What the pilot steers at: the figure where it showed a reaction time ago,
  // missed by the hand's scatter. Until it has seen the figure that long it holds still.
  seen_.emplace_back(aimClock_, engine::Vec2(targetScreen));
  while (seen_.size() > 1 && aimClock_ - seen_[1].first >= skill_.reactionSeconds) seen_.pop_front();
  const bool noticed = aimClock_ - seen_.front().first >= skill_.reactionSeconds;
  if (skill_.scatterShare > 0.0f) {
    scatterLeft_ -= frameSeconds;
    if (scatterLeft_ <= 0.0f) {
      scatter_ = hand_.InsideUnitCircle() * skill_.scatterShare * width;
      scatterLeft_ = skill_.scatterHoldSeconds * hand_.Range(0.5f, 1.5f);
    }
  }
  const engine::Vec2 steerError = seen_.front().second + scatter_ - engine::Vec2(tipScreen);
  engine::Vec2 move = noticed ? steerError * kAimGain * skill_.gainFactor : engine::Vec2(0.0f);
  const float maxMove = kMaxMove * width;
  if (glm::length(move) > maxMove) move = glm::normalize(move) * maxMove;
  if (!dragging_) {
    // Put the finger down in the middle of the lower half, clear of the HUD.
    pointer_ = engine::Vec2(width * 0.5f, height * 0.35f);
    input.QueuePointerDown(pointer_);
    dragging_ = true;
    lastAction_ = "drag";
    return;
  }
  engine::Vec2 next = pointer_ + move;
  // A finger at the edge of the glass lifts and lands again nearer the middle.
  if (next.x < 0.05f * width || next.x > 0.95f * width || next.y < 0.05f * height || next.y > 0.8f * height) {
    ReleaseDrag(input);
    return;
  }
  input.QueuePointerMove(next);
  pointer_ = next;
  lastAction_ = "drag";
}

}  // namespace game
