/*
 * Picks the tag vector for a list kind, looking the manager up again on each query, and searches
 * it for an exact match with the object's tag.
 */
#include "game/world/destruction_tags.h"

#include "engine/scene/game_object.h"
#include "game/gameplay/gameplay_manager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game::destruction {

namespace {
const std::vector<std::string>& ListOf(List list) {
  // The manager's own defaults for the obstacle list.
  static const std::vector<std::string> kObstacleDefaults{"Weapon", "EnemyLimb", "Player", "Obstacle"};
  // Static, so the reference handed back outlives the call.
  static const std::vector<std::string> kNone;
  const GameplayManager* manager = GameplayManager::Main();
  switch (list) {
    case List::Obstacle:
      return manager ? manager->obstacleDestructionTags : kObstacleDefaults;
    case List::Glass:
      return manager ? manager->glassDestructionTags : kNone;
    case List::Wall:
      return manager ? manager->wallDestructionTags : kNone;
  }
  // Reached only by a value outside the enum, which then breaks nothing.
  return kNone;
}
}  // namespace

bool Breaks(List list, const engine::GameObject& other) {
  const std::vector<std::string>& tags = ListOf(list);
  const std::string& tag = other.tagName();
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace game::destruction
