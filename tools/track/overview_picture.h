#pragma once
// A level seen from above (pellomar-track --overview): the track, the route,
// the obstacles and pickups, the finish, and the enemies as discs coloured by
// kind (extra enemies as rings), under the level's name and over a legend.
// The start is at the bottom, the run goes up the picture and +x is to the
// right, as the runner sees it.
#include "tools/track/level_overview.h"
#include "tools/track/pixel_canvas.h"

#include <string>

namespace tools {

class OverviewPicture {
 public:
  static constexpr Rgb kBackground{24, 28, 36};
  static constexpr Rgb kFloor{86, 92, 104};
  static constexpr Rgb kWall{150, 156, 172};
  static constexpr Rgb kRoute{0, 190, 255};
  static constexpr Rgb kFinish{255, 255, 255};
  static constexpr Rgb kObstacle{255, 140, 30};
  static constexpr Rgb kPickup{190, 255, 90};
  static constexpr Rgb kText{215, 220, 228};

  // The colour of an enemy kind (LevelOverview::KindOf); unknown kinds share grey.
  static Rgb EnemyColour(const std::string& kind);

  static PixelCanvas Draw(const LevelOverview& level, int width, int height);
};

}  // namespace tools
