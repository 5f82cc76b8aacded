#pragma once
// Writes a placed copy of a template back as a placement: the template's
// path, the root's name, placement and flags, and overrides for whatever the
// copy's objects and fields hold that the template's prototypes do not.
#include "engine/assets/json_field_writer.h"
#include "engine/assets/placed_template.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace engine {

class PlacementWriter {
 public:
  using Json = nlohmann::ordered_json;
  // Each object of the copy and its prototype, root first.
  using Pairs = std::vector<std::pair<const GameObject*, const GameObject*>>;

  // Whether the copy still has its template's shape (the same children and
  // component types all the way down, each object named by its path), so
  // overrides can say what changed; fills `pairs` when it does. The root may
  // have children and components of its own after the template's (a door on
  // a track piece, an enemy's weapon): they are written as the placement's
  // children and components.
  static bool Match(const GameObject& copy, const GameObject& prototype, Pairs& pairs);

  // {"name", "template", tag, layer, active, position, rotation, scale,
  // "overrides"}: everything but the id. `refs` writes references as the
  // outer file names them.
  static Json Write(const PlacedCopy& placed, const Pairs& pairs, const JsonFieldWriter::RefWriter& refs);
};

}  // namespace engine
