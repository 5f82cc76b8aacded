#include "game/app/level_watcher.h"

#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/report/play_counter.h"

namespace game {

namespace {

int Progress() { return GameplayManager::tutorialLevel + GameplayManager::level; }

// The runner's deaths so far, as the player counts them.
int64_t Falls() { return PlayCounter::ValueOf("player.death"); }

}  // namespace

void LevelWatcher::Begin(engine::World& world, engine::GameObject* level) {
  GameplayManager* manager = GameplayManager::Main();
  hasLevel_ = true;
  level_ = level;
  startTime_ = world.time().frameTimeAsDouble();
  progressAtStart_ = Progress();
  fallsAtStart_ = Falls();
  pending_ = LevelResult{};
  pending_.tutorial = GameplayManager::IsInTutorialLevel();
  pending_.shownNumber = GameplayManager::level + 1;
  // The zone shown is the one the catalogue plays: blocks of five levels in the
  // zone order, wrapping after the zones authored (not after seven).
  pending_.zone = manager ? manager->ZoneIndexFor(GameplayManager::level) + 1 : 1;
  // An other level, placed from the tester panel, is told by its name.
  if (manager && level)
    for (const GameplayManager::LevelCPI& other : manager->levelsCPI)
      if (other.refName == level->name()) pending_.otherLevel = other.refName;
}

std::optional<LevelResult> LevelWatcher::Update(engine::World& world) {
  GameplayManager* manager = GameplayManager::Main();
  engine::GameObject* current = manager ? manager->CurrentLevel() : nullptr;
  // A level gone (its object destroyed) has ended even when no next one took its place.
  if (hasLevel_ && level_ && current == level_.get()) return std::nullopt;
  std::optional<LevelResult> ended;
  if (hasLevel_) {
    LevelResult r = pending_;
    r.won = Progress() > progressAtStart_;
    r.coins = SaveLoad::GetInt("CoinSave");
    r.seconds = world.time().frameTimeAsDouble() - startTime_;
    r.falls = static_cast<int>(Falls() - fallsAtStart_);
    ended = r;
    hasLevel_ = false;
  }
  if (current) Begin(world, current);
  return ended;
}

double LevelWatcher::SecondsInLevel(engine::World& world) const {
  return hasLevel_ ? world.time().frameTimeAsDouble() - startTime_ : 0.0;
}

}  // namespace game
