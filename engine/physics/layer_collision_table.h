#pragma once
// Which physics layers collide with which: a symmetric table over the 32
// layer slots (engine::Layers), every pair colliding until told otherwise.
// The project's default table is set once at start-up, next to the layer
// names; each physics world copies it when it is created and may then change
// its own copy (PhysicsWorld::IgnoreLayerCollision).
#include <array>
#include <cstdint>

namespace engine {

class LayerCollisionTable {
 public:
  using Rows = std::array<uint32_t, 32>;

  LayerCollisionTable() { rows_.fill(~0u); }

  // Out-of-range layers are refused with a warning. Returns whether the table changed.
  bool SetIgnore(int layerA, int layerB, bool ignore = true);
  // False for out-of-range layers.
  bool Ignores(int layerA, int layerB) const;
  // Bit j of row i: layers i and j collide.
  const Rows& rows() const { return rows_; }

  // The table new physics worlds start from.
  static const LayerCollisionTable& Default();
  static void SetDefault(const LayerCollisionTable& table);

 private:
  Rows rows_{};
};

}  // namespace engine
