#pragma once
// What a level's overview picture shows, read from a live copy of the level:
// the track's floors and walls, the route, the enemies by kind, the
// obstacles, the pole pickups and the finish, as shapes on the ground plane
// (x across, z along the run).
#include "engine/math/math.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// A box's outline on the ground, corners in order round it.
using Footprint = std::array<engine::Vec2, 4>;

struct EnemyMark {
  engine::Vec2 at{0.0f};
  std::string kind;    // EnemyKinds::Label: "basic", "runner", ... "spawner", or the template's name
  bool extra = false;  // in the extra-enemy slot: wakes only when remote tuning asks for more enemies
};

struct LevelOverview {
  std::string name;  // the level's root object
  std::vector<Footprint> floors, walls, obstacles, finish;
  std::vector<engine::Vec2> pickups;
  std::vector<engine::Vec2> route;  // the world origin, then every route point in order
  std::vector<EnemyMark> enemies;

  // The level in `file` (a template whose root has a MapController); nullopt
  // with the reason in `problem` for anything else. The content types must be
  // registered first.
  static std::optional<LevelOverview> Read(const std::string& file, std::string& problem);

  // The enemy's kind from its template's name: "EnemyRunner" and a zone's
  // "EnemyRunnerDocks" are both runners; an unknown template keeps its name.
  static std::string KindOf(const std::string& templateName);
};

}  // namespace tools
