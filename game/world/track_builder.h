#pragma once
// The track tool's work, kept out of the command so it can be tested: read a
// track written as text, and build a whole level template around it (the
// MapController with its route, enemy and scenery slots, the MapMaker with
// its pieces laid out, route points through every piece, the route's length).
//
// Track text: pieces separated by commas (or new lines), each
//   <rooms> <type> [door] [*N]
// rooms: Small, Medium, Big (or Large), Huge, Outside (or the PartIndex names);
// type: a MapMaker::Type name (Straight, Glass, GlassRight, GlassLeft, Right,
// Left, Stairs, Bigger, Smaller); "door" puts the room kind's door at the
// piece's entry; "*N" repeats the piece N times. Names ignore case.
//   "Small Straight *2, Small Right door, Medium Bigger, Medium Stairs"
#include "engine/math/math.h"
#include "game/world/map_maker.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class World;
class Transform;
}  // namespace engine

namespace game {

class TrackBuilder {
 public:
  // False, with one line per problem in `errors` ("piece 3 'Small Rihgt': ..."),
  // when the text does not read; `parts` is left untouched then.
  static bool Parse(std::string_view text, std::vector<MapMaker::Part>& parts, std::vector<std::string>& errors);

  // Route points through a laid-out track: each piece's exit, and the middle
  // of each turn's room so the run rounds the corner.
  static std::vector<engine::Vec3> RoutePoints(const MapMaker& maker);

  // A level named `name` under `parent`: root with MapController and MapMaker,
  // children "Track" (the built pieces), "Route" (the route points), "Enemies",
  // "AdditionalEnemies" and "Buildings". Returns the root; pieces without a
  // template are skipped with a warning.
  static engine::GameObject* BuildLevel(engine::World& world, engine::Transform* parent, const std::string& name,
                                        const std::vector<MapMaker::Part>& parts,
                                        const std::vector<MapMaker::Prefabs>& prefabList);
};

}  // namespace game
