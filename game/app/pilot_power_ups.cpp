// Pilot: how it plays the power-ups. It tries each offered power-up it has
// not had yet, but not the whip where enemies shoot; with the whip it taps
// the enemy in front (a shooter or thrower first) and swipes it away once the
// whip holds it; stopped at a drill wall it works the drill round
// the middle of the wall. All of it through the pointer, as a finger would.
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/app/pilot.h"
#include "game/enemies/enemy_controller.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/weapons/drill_wall_controller.h"
#include "game/weapons/whip_controller.h"
#include "game/world/map_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace game {

namespace {
const PlayCounter kWhipTaps{"pilot.whipTap"};
const PlayCounter kWhipSwipes{"pilot.whipSwipe"};
const PlayCounter kDrillFrames{"pilot.drillFrames"};

// A tap lands on an enemy the whip can reach: the whip's reach from the
// camera, less a margin for the figure's movement.
constexpr float kWhipTapRange = WhipController::kReach - 0.6f;
// A swipe: a quarter of the screen up and aside, over a few frames.
constexpr float kSwipeShare = 0.25f;
constexpr int kSwipeFrames = 5;
// A player watches the whip wrap round the enemy before swiping.
constexpr float kWatchTheHold = 0.4f;
// How near ahead a wall has to be for the pilot to work it.
constexpr float kWallRange = 7.0f;
// The circle the drill is worked round: radius (m) and turns per second.
constexpr float kDrillRadius = 0.4f;
constexpr float kDrillTurns = 0.6f;
constexpr float kDrillHeight = 0.85f;

// The word each power-up goes by on the offer's buttons, by PowerUpType (Sticky first).
constexpr std::string_view kPowerUpWords[] = {"STICKY", "FORCE", "PUSH", "CIRCLE", "DRILL", "WHIP"};

std::string WordOf(const std::string& label) { return label.substr(0, label.find(' ')); }
}  // namespace

void Pilot::NoteHeldPowerUp() {
  PlayerController* player = PlayerController::Main();
  const int type = player ? static_cast<int>(player->powerUpType) : 0;
  if (type >= 1 && type <= 6) triedPowerUps_.insert(std::string(kPowerUpWords[type - 1]));
}

const Pilot::Shown* Pilot::PickPowerUp(const std::vector<const Shown*>& offered) {
  // The whip swats no bullet: with shooters in the level ahead a player takes
  // something else, when there is something else.
  std::vector<const Shown*> take;
  const bool shooters = LevelHasShooters();
  for (const Shown* s : offered)
    if (!shooters || WordOf(s->reading.label) != "WHIP") take.push_back(s);
  if (take.empty()) take = offered;
  // The one that catches its eye, unless it has had that one in hand already:
  // then the first on the panel it has not had yet.
  const Shown* eye = Pick(take);
  if (!eye || !triedPowerUps_.contains(WordOf(eye->reading.label))) return eye;
  for (const Shown* s : take)
    if (!triedPowerUps_.contains(WordOf(s->reading.label))) return s;
  return eye;
}

bool Pilot::LevelHasShooters() const {
  MapController* map = MapController::Main();
  if (!map) return false;
  for (const engine::Ref<EnemyController>& ref : map->enemies)
    if (const EnemyController* enemy = ref.get(); enemy && enemy->pistolController) return true;
  return false;
}

WhipController* Pilot::ActiveWhip() const {
  PlayerController* player = PlayerController::Main();
  if (!player || player->powerUpType != PlayerController::PowerUpType::Whip || !player->whipWeapon) return nullptr;
  WhipController* whip = player->whipWeapon->GetComponent<WhipController>();
  return whip && whip->isActiveAndEnabled() ? whip : nullptr;
}

bool Pilot::PlayWhip(engine::World& world, engine::Input& input, float frameSeconds) {
  WhipController* whip = ActiveWhip();
  PlayerController* player = PlayerController::Main();
  if (!whip || !player || !player->running || PlayerController::isDead) {
    swipeFrame_ = -1;
    return false;
  }
  engine::Camera* camera = engine::Camera::main(world);
  if (!camera) return false;
  ReleaseDrag(input);
  whipCooldown_ = std::max(0.0f, whipCooldown_ - frameSeconds);
  const float width = static_cast<float>(world.screen().width);
  const float height = static_cast<float>(world.screen().height);

  if (swipeFrame_ >= 0) {
    // A swipe under way: down, a few moves, up.
    const engine::Vec2 step = swipe_ / static_cast<float>(kSwipeFrames);
    if (swipeFrame_ < kSwipeFrames) {
      pointer_ += step;
      input.QueuePointerMove(pointer_);
      ++swipeFrame_;
    } else {
      input.QueuePointerUp(pointer_);
      swipeFrame_ = -1;
      whipCooldown_ = 0.2f + skill_.reactionSeconds;
      kWhipSwipes.Add();
    }
    lastAction_ = "whip swipe";
    return true;
  }
  if (whipCooldown_ > 0.0f) return true;

  if (whip->state() != WhipController::State::Holding) holdSeen_ = 0.0f;
  switch (whip->state()) {
    case WhipController::State::Idle: {
      // The nearest standing enemy within the whip's reach, and where it shows.
      // The whip cannot swat a bullet or a throw, so one that shoots or throws
      // comes first, as a player picks off what can hurt them from afar.
      MapController* map = MapController::Main();
      if (!map) return true;
      const engine::Vec3 eye = camera->transform().position();
      std::optional<engine::Vec2> best;
      bool bestHurtsFromAfar = false;
      float bestDistance = kWhipTapRange;
      for (const engine::Ref<EnemyController>& ref : map->enemies) {
        EnemyController* enemy = ref.get();
        if (!enemy || enemy->isDead || !enemy->gameObject().activeInHierarchy()) continue;
        const auto hips = static_cast<size_t>(EnemyController::LimbIndex::Hips);
        if (enemy->limbs.size() <= hips || !enemy->limbs[hips].ragdoll) continue;
        const engine::Vec3 body = enemy->limbs[hips].ragdoll->transform().position();
        const float distance = glm::length(body - eye);
        if (distance >= kWhipTapRange) continue;
        const bool hurtsFromAfar = enemy->pistolController || enemy->IsThrower();
        if (bestHurtsFromAfar && !hurtsFromAfar) continue;
        if (hurtsFromAfar == bestHurtsFromAfar && distance >= bestDistance) continue;
        const engine::Vec3 screen = camera->WorldToScreenPoint(body);
        if (screen.z <= 0.0f) continue;
        if (screen.x < 0.0f || screen.x > width || screen.y < 0.0f || screen.y > height) continue;
        bestDistance = distance;
        bestHurtsFromAfar = hurtsFromAfar;
        best = engine::Vec2(screen);
      }
      if (!best) return true;
      TapAt(input, *best);
      whipCooldown_ = 0.25f + skill_.reactionSeconds;
      kWhipTaps.Add();
      lastAction_ = "whip tap";
      return true;
    }
    case WhipController::State::Holding: {
      holdSeen_ += frameSeconds;
      if (holdSeen_ < kWatchTheHold) return true;
      holdSeen_ = 0.0f;
      // Fling it up and off the side of the track it stands on.
      const EnemyController* held = whip->targetEnemy();
      const float side = held && held->transform().position().x < 0.0f ? -1.0f : 1.0f;
      pointer_ = engine::Vec2(width * (0.5f - 0.1f * side), height * 0.3f);
      swipe_ = engine::Vec2(side * kSwipeShare * width, kSwipeShare * width);
      input.QueuePointerDown(pointer_);
      swipeFrame_ = 0;
      lastAction_ = "whip swipe";
      return true;
    }
    case WhipController::State::Whipping:
    case WhipController::State::Returning: return true;
  }
  return true;
}

std::optional<engine::Vec3> Pilot::DrillWallPoint() const {
  PlayerController* player = PlayerController::Main();
  if (!player || player->canMove || player->powerUpType != PlayerController::PowerUpType::Drill) return std::nullopt;
  const engine::Vec3 at = player->transform().position();
  const engine::Vec3 ahead = player->transform().forward();
  for (DrillWallController* wall : player->world().FindObjectsOfType<DrillWallController>()) {
    if (!wall->blocking()) continue;
    const engine::Vec3 centre = wall->transform().position();
    const float along = glm::dot(centre - at, ahead);
    if (along < 0.0f || along > kWallRange) continue;
    kDrillFrames.Add();
    // Round the middle of the grid, so the hole grows.
    const float turn = aimClock_ * kDrillTurns * 6.2831853f;
    return centre + engine::Vec3(std::cos(turn) * kDrillRadius, kDrillHeight + std::sin(turn) * kDrillRadius, 0.0f);
  }
  return std::nullopt;
}

}  // namespace game
