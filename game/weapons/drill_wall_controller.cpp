/*
 * Holds the player at a wall of breakable parts until enough of them are gone, and lays those
 * parts out while editing. In play, Start counts the layers to clear and CheckLayers corrects
 * their counters; the trigger then stops the player, and each broken part reaches
 * EvaluateMoveCounter, which releases the player at the last layer. While editing, OnValidate
 * turns ticked flags into RunEdits, which rebuilds or clears the grid and then numbers the parts.
 * Both paths rely on a part's index matching its layer's position in wallSpawnTargets and
 * moveCounters.
 */
#include "game/weapons/drill_wall_controller.h"

#include "engine/assets/editing.h"
#include "engine/assets/template.h"
#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/weapons/drill_wall_part.h"

#include <algorithm>

namespace game {

namespace {
const PlayCounter kWallsReached{"drillWall.reached"};
const PlayCounter kWallsCleared{"drillWall.cleared"};

void SetRunning(bool run) {
  if (PlayerController* player = PlayerController::Main()) player->canMove = run;
}

// The parts directly under a layer's parent, in child order.
std::vector<DrillWallPart*> PartsUnder(engine::Transform* layer) {
  std::vector<DrillWallPart*> parts;
  if (!layer) return parts;
  // Gives at most one part per direct child and leaves out children without one, so the size of
  // the result is the number CheckLayers may ask to be broken.
  for (size_t i = 0; i < layer->childCount(); ++i)
    if (auto* part = layer->GetChild(i)->gameObject().GetComponentInChildren<DrillWallPart>(true)) parts.push_back(part);
  return parts;
}
}  // namespace

void DrillWallController::VisitFields(engine::FieldVisitor& v) {
  v.Field("wallSpawnPrefab", wallSpawnPrefab);
  v.Field("spawnSize", spawnSize);
  v.Field("clearWall", clearWall);
  v.Field("generateWall", generateWall);
  v.Field("drillWallParts", drillWallParts);
  v.Field("drillWallPartsOther", drillWallPartsOther);
  v.Field("setDrillWallParts", setDrillWallParts);
  v.Field("wallSpawnTargets", wallSpawnTargets);
  v.Field("wallSpawnTargetsOther", wallSpawnTargetsOther);
  v.Field("wallDestroyCounts", wallDestroyCounts);
  v.Field("moveCounters", moveCounters);
}

void DrillWallController::Start() {
  // Set before CheckLayers, which takes one off for each layer without parts.
  drillWallPartsCounter = static_cast<int>(wallSpawnTargets.size());
  CheckLayers();
}

void DrillWallController::CheckLayers() {
  if (wallSpawnTargets.empty()) {
    engine::log::Warn("DrillWallController on '{}': no counted layers; the wall does not stop the player", name());
    return;
  }
  // Missing entries are filled with 0, which the range check below raises to 1, so a layer without
  // an authored counter is cleared by its first broken part. With 20 parts, 0 becomes 1, 35
  // becomes 20 and 12 stays.
  moveCounters.resize(wallSpawnTargets.size(), 0);
  for (size_t i = 0; i < wallSpawnTargets.size(); ++i) {
    const int parts = static_cast<int>(PartsUnder(wallSpawnTargets[i].get()).size());
    if (parts == 0) {
      engine::log::Warn("DrillWallController on '{}': layer {} has no parts; it counts as cleared", name(), i);
      moveCounters[i] = 0;
      --drillWallPartsCounter;
      continue;
    }
    engine::debug::Replace(moveCounters[i], moveCounters[i] > 0 && moveCounters[i] <= parts, std::clamp(moveCounters[i], 1, parts),
                           "DrillWallController on '{}': layer {} needs {} of its {} parts broken; using {}", name(), i,
                           moveCounters[i], parts, std::clamp(moveCounters[i], 1, parts));
  }
}

void DrillWallController::OnTriggerEnter(engine::Collider& other) {
  // holding_ keeps a second player collider from counting the same arrival twice; blocking() lets
  // the player through a wall that is already cleared.
  if (!other.gameObject().CompareTag(tags::kPlayer) || !blocking() || holding_) return;
  holding_ = true;
  kWallsReached.Add();
  SetRunning(false);
}

void DrillWallController::EvaluateMoveCounter(int index) {
  if (index < 0 || index >= static_cast<int>(moveCounters.size())) return;
  int& left = moveCounters[static_cast<size_t>(index)];
  left -= 1;
  // Tests for exactly 0, so parts broken beyond the needed number push the counter below it and
  // the layer is taken off only once. With moveCounters {2, 1}, breaks in layers 0, 1, 0 leave 2,
  // 1, 0 layers to clear, and the third break releases the player.
  if (left != 0) return;
  drillWallPartsCounter -= 1;
  if (drillWallPartsCounter != 0) return;
  kWallsCleared.Add();
  holding_ = false;
  SetRunning(true);
}

// --- editing ---------------------------------------------------------------------

void DrillWallController::OnValidate() {
  if (!engine::Editing::IsActive()) return;
  const bool generate = generateWall;
  const bool clear = clearWall;
  const bool collect = setDrillWallParts;
  // Cleared before any work starts, so a tick is a single request and the next validation does not
  // find it still set and rebuild the wall.
  generateWall = clearWall = setDrillWallParts = false;
  if (!generate && !clear && !collect) return;
  // Children cannot go while the edit that asked for it is still running; in a
  // running world wait for the end of the frame. The editing tool runs no
  // frames, so there the work is done at once.
  if (isActiveAndEnabled())
    StartRoutine(AtEndOfFrame(generate, clear, collect));
  else
    RunEdits(generate, clear, collect);
}

engine::Routine DrillWallController::AtEndOfFrame(bool generate, bool clear, bool collect) {
  co_await engine::WaitEndOfFrame{};
  RunEdits(generate, clear, collect);
}

// A fresh grid first, so collecting numbers the parts just laid.
void DrillWallController::RunEdits(bool generate, bool clear, bool collect) {
  // GenerateWall clears the layers itself, so a clear ticked together with it needs no run of its
  // own.
  if (generate)
    GenerateWall();
  else if (clear)
    ClearWall();
  if (collect) SetDrillWallParts();
}

void DrillWallController::ClearWall() {
  if (!engine::Editing::IsActive()) return;
  for (const engine::Ref<engine::Transform>& ref : wallSpawnTargets) {
    engine::Transform* layer = ref.get();
    if (!layer) continue;
    // Counts down because each removal shortens the child list; counting up would skip children.
    for (size_t i = layer->childCount(); i-- > 0;) world().DestroyImmediate(&layer->GetChild(i)->gameObject());
  }
}

void DrillWallController::GenerateWall() {
  if (!engine::Editing::IsActive()) return;
  ClearWall();
  const engine::Template* prefab = wallSpawnPrefab.asset.get();
  if (!prefab) {
    engine::log::Warn("DrillWallController on '{}': no wallSpawnPrefab; the wall stays empty", name());
    return;
  }
  const engine::Vec3 origin = transform().position();
  // Whole-number half: 5 columns give offsets -2 to 2, centred on the origin, while 4 columns give
  // -2 to 1, half a spacing towards -x.
  const int half = spawnSize.x / 2;
  for (size_t a = 0; a < wallSpawnTargets.size(); ++a) {
    engine::Transform* layer = wallSpawnTargets[a].get();
    if (!layer) continue;
    const int hits = a < wallDestroyCounts.size() ? wallDestroyCounts[a] : 2;
    for (int b = 0; b < spawnSize.x; ++b) {
      for (int j = 0; j < spawnSize.y; ++j) {
        // Columns run along world x, rows rise along y and layers follow each other along z; the
        // wall's own rotation plays no part. With 5 columns, column 0, row 3 of layer 2 lies at
        // (-0.2, 0.3, 0.2) from the origin.
        const engine::Vec3 at = origin + engine::Vec3(static_cast<float>(b - half), static_cast<float>(j),
                                                      static_cast<float>(a)) * kPartSpacing;
        engine::GameObject* copy = prefab->Instantiate(world(), at, engine::kIdentity, layer);
        DrillWallPart* part = copy ? copy->GetComponentInChildren<DrillWallPart>(true) : nullptr;
        if (!part) {
          engine::log::Warn("DrillWallController on '{}': wallSpawnPrefab has no DrillWallPart", name());
          continue;
        }
        part->index = static_cast<int>(a);
        part->destroyCount = hits;
      }
    }
  }
}

void DrillWallController::SetDrillWallParts() {
  // Both lists start empty, so collecting again replaces the earlier result instead of adding to
  // it.
  drillWallParts.assign(wallSpawnTargets.size(), {});
  drillWallPartsOther.assign(wallSpawnTargetsOther.size(), {});
  for (size_t i = 0; i < wallSpawnTargets.size(); ++i) {
    const int hits = i < wallDestroyCounts.size() ? wallDestroyCounts[i] : 2;
    for (DrillWallPart* part : PartsUnder(wallSpawnTargets[i].get())) {
      // Written again even for parts GenerateWall has just set, so parts placed by hand and
      // changes to wallDestroyCounts are picked up without laying a new grid.
      part->index = static_cast<int>(i);
      part->destroyCount = hits;
      drillWallParts[i].parts.emplace_back(part);
    }
    // Uncounted layers pair up with counted ones by position.
    if (i >= wallSpawnTargetsOther.size()) continue;
    for (DrillWallPart* part : PartsUnder(wallSpawnTargetsOther[i].get())) {
      // EvaluateMoveCounter ignores -1, yet the part still takes as many hits as those in the
      // counted layer at the same position.
      part->index = -1;
      part->destroyCount = hits;
      drillWallPartsOther[i].parts.emplace_back(part);
    }
  }
}

}  // namespace game
