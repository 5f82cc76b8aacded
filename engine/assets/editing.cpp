/*
 * Keeps the process-wide editing flag and the list of template copies made while editing.
 * Editing::Scope drives both: it sets the flag, and the outermost one clears the list on leaving.
 */
#include "engine/assets/editing.h"

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

#include <utility>
#include <vector>

namespace engine {
namespace {
bool gEditing = false;

// A reference, so a destroyed copy reads as gone rather than dangling.
std::vector<std::pair<Ref<GameObject>, std::shared_ptr<const Template>>>& Recorded() {
  static std::vector<std::pair<Ref<GameObject>, std::shared_ptr<const Template>>> recorded;
  return recorded;
}
}  // namespace

bool Editing::IsActive() { return gEditing; }
void Editing::SetActive(bool active) { gEditing = active; }

void Editing::RecordPlacement(const PlacedCopy& copy) {
  // A copy lacking its root or its source is dropped, since neither half can be written as a
  // placement alone.
  if (copy.root && copy.source) Recorded().emplace_back(Ref<GameObject>(copy.root), copy.source);
}

PlacedCopies Editing::Placements() {
  PlacedCopies out;
  for (const auto& [root, source] : Recorded())
    if (GameObject* live = root.get()) out.push_back({live, source});
  return out;
}

void Editing::ForgetPlacements() { Recorded().clear(); }

}  // namespace engine
