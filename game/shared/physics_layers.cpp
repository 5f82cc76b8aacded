#include "game/shared/physics_layers.h"

#include "engine/physics/layer_collision_table.h"
#include "engine/scene/tags.h"
#include "game/shared/game_tags.h"

#include <string_view>

namespace game {
namespace {

struct LayerSlot {
  int slot;
  std::string_view name;
};

constexpr LayerSlot kLayerSlots[] = {
    {8, layers::kWeapon}, {9, layers::kObstacle}, {10, layers::kPlayer},       {11, layers::kEnemy},
    {12, layers::kRagdoll}, {13, layers::kGround}, {14, layers::kEnemyTrigger}, {15, layers::kThrowHidden},
    {16, layers::kDebris},
};

}  // namespace

void DefinePhysicsLayers() {
  for (const LayerSlot& s : kLayerSlots) engine::Layers::Define(s.slot, s.name);

  engine::LayerCollisionTable table;
  auto ignore = [&](std::string_view a, std::string_view b) {
    table.SetIgnore(engine::Layers::NameToLayer(a), engine::Layers::NameToLayer(b));
  };
  // The animated body is an invisible walker: the player's weapon, its tip,
  // the player and every ragdoll meet the ragdoll, never the body under it.
  for (std::string_view other : {layers::kWeapon, layers::kPlayer, layers::kRagdoll}) ignore(layers::kEnemy, other);
  // The sphere that waits for the player meets the player and nothing else:
  // not other enemies, their limbs, the floor, the weapon sweeping through it
  // or the obstacles around it (a glass pane would take the sphere's body for
  // a blow), nor the track's parts and walls. Eight metres in radius, it
  // overlapped dozens of those in every step, each tested anew.
  const int enemyTrigger = engine::Layers::NameToLayer(layers::kEnemyTrigger);
  const int player = engine::Layers::NameToLayer(layers::kPlayer);
  for (int slot = 0; slot < 32; ++slot)
    if (slot != player) table.SetIgnore(enemyTrigger, slot);
  ignore(layers::kDebris, layers::kDebris);
  engine::LayerCollisionTable::SetDefault(table);
}

}  // namespace game
