/*
 * Keeps one 32-bit row per layer, a set bit meaning that the pair collides, and writes each rule
 * into both rows so the table stays symmetric. Default and SetDefault share one table for the
 * whole process.
 */
#include "engine/physics/layer_collision_table.h"

#include "engine/log/log.h"

namespace engine {
namespace {

bool InRange(int layer) { return layer >= 0 && layer < 32; }

LayerCollisionTable& ProjectTable() {
  static LayerCollisionTable table;
  return table;
}

}  // namespace

bool LayerCollisionTable::SetIgnore(int a, int b, bool ignore) {
  if (!InRange(a) || !InRange(b)) {
    log::Warn("layer collision rule refused: layer {} or {} is out of range 0..31", a, b);
    return false;
  }
  // One lookup covers both directions because the rows mirror each other.
  if (Ignores(a, b) == ignore) return false;
  const auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
  if (ignore) {
    // Ignoring 3 and 5 clears bit 5 of row 3, then bit 3 of row 5.
    rows_[ua] &= ~(1u << b);
    rows_[ub] &= ~(1u << a);
  } else {
    rows_[ua] |= 1u << b;
    rows_[ub] |= 1u << a;
  }
  return true;
}

bool LayerCollisionTable::Ignores(int a, int b) const {
  if (!InRange(a) || !InRange(b)) return false;
  return (rows_[static_cast<size_t>(a)] & (1u << b)) == 0;
}

const LayerCollisionTable& LayerCollisionTable::Default() { return ProjectTable(); }

void LayerCollisionTable::SetDefault(const LayerCollisionTable& table) { ProjectTable() = table; }

}  // namespace engine
