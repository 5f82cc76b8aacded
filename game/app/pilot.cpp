#include "game/app/pilot.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/weapons/tip_controller.h"
#include "game/world/map_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// A person needs a moment between taps on successive screens.
constexpr float kButtonPause = 0.35f;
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

bool Visible(const engine::Button& button) { return button.IsInteractable(); }

engine::Vec2 Centre(const engine::Button& button) {
  if (auto* rect = button.gameObject().GetComponent<engine::RectTransform>()) {
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    return engine::Vec2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
  }
  return engine::Vec2(button.transform().position());
}

}  // namespace

const std::vector<std::vector<std::string>>& Pilot::ButtonGroups() {
  static const std::vector<std::vector<std::string>> groups = {
      // Defeat: watch the revive offer or start the level again.
      {"ReviveButton", "ContinueButton"},
      // The key chest: open every gift, then take more keys or go on.
      {"Gift1", "Gift2", "Gift3", "Gift4", "Gift5", "Gift6", "Gift7", "Gift8", "Gift9"},
      {"MoreKeys", "NoThanks"},
      // A full gift box: open it or pass; then carry on.
      {"Open", "Decline"},
      {"Continue"},
      // The end-of-level coins: tripled by an offer, the box filled, or the plain ones.
      {"ClaimTriple", "FillBox", "ClaimPlain"},
      // A power-up before the level: take it or close the offer.
      {"PowerUpTakeButton", "PowerUpCloseButton", "PowerUpCloseSmallButton"},
      {"StartButton"},
  };
  return groups;
}

Pilot::Pilot(uint64_t seed) : random_(seed * 7919u + 17u) {}

void Pilot::Tap(engine::Input& input, engine::Vec2 at) {
  ReleaseDrag(input);
  input.QueuePointerDown(at);
  pointer_ = at;
  // The finger comes up in the next frame, as it would.
  releasePending_ = true;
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
  if (releasePending_) {
    input.QueuePointerUp(pointer_);
    releasePending_ = false;
    return;
  }
  if (AnswerButtons(world, input)) return;
  if (TapFast(world, input)) return;
  Aim(world, input, frameSeconds);
}

bool Pilot::AnswerButtons(engine::World& world, engine::Input& input) {
  std::vector<engine::Button*> shown;
  for (engine::Button* b : world.FindObjectsOfType<engine::Button>())
    if (Visible(*b)) shown.push_back(b);
  for (const std::vector<std::string>& group : ButtonGroups()) {
    const std::string groupKey = group.front();
    std::vector<engine::Button*> candidates;
    for (const std::string& name : group)
      for (engine::Button* b : shown)
        if (b->gameObject().name() == name && !(chosenGroup_ == groupKey && tapped_.count(&b->gameObject())))
          candidates.push_back(b);
    if (candidates.empty()) continue;
    // A screen with choices is answered once it has settled.
    if (buttonCooldown_ > 0.0f) return true;
    engine::Button* pick = candidates[static_cast<size_t>(random_.Range(0, static_cast<int>(candidates.size())))];
    if (chosenGroup_ != groupKey) tapped_.clear();
    // A button tapped once on this screen is not tapped again (an opened gift).
    tapped_.insert(&pick->gameObject());
    chosenGroup_ = groupKey;
    chosenButton_ = pick->gameObject().name();
    Tap(input, Centre(*pick));
    lastAction_ = "tap " + chosenButton_;
    buttonCooldown_ = kButtonPause;
    return true;
  }
  chosenGroup_.clear();
  chosenButton_.clear();
  tapped_.clear();
  return false;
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
  Tap(input, at);
  lastAction_ = "tap fast";
  tapCooldown_ = kTapPause;
  return true;
}

std::optional<engine::Vec3> Pilot::TargetPoint(engine::World& world) const {
  (void)world;
  PlayerController* player = PlayerController::Main();
  MapController* map = MapController::Main();
  if (!player || !map) return std::nullopt;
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
  (void)frameSeconds;
  PlayerController* player = PlayerController::Main();
  engine::Camera* camera = engine::Camera::main(world);
  const bool running = player && player->running && !PlayerController::isDead;
  const std::optional<engine::Vec3> target = running ? TargetPoint(world) : std::nullopt;
  const std::optional<engine::Vec3> tip = running ? TipPoint(world) : std::nullopt;
  if (!camera || !target || !tip) {
    ReleaseDrag(input);
    return;
  }
  const engine::Vec3 targetScreen = camera->WorldToScreenPoint(*target);
  const engine::Vec3 tipScreen = camera->WorldToScreenPoint(*tip);
  if (targetScreen.z <= 0.0f || tipScreen.z <= 0.0f) {
    ReleaseDrag(input);
    return;
  }
  const float width = static_cast<float>(world.screen().width);
  const float height = static_cast<float>(world.screen().height);
  lastAimError_ = engine::Vec2(targetScreen) - engine::Vec2(tipScreen);
  engine::Vec2 move = lastAimError_ * kAimGain;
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
