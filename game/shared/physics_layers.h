#pragma once
// The game's physics layers and the rules between them, project-wide: named
// once at start-up (RegisterContentTypes calls it, before any content loads)
// and copied by every physics world when it is created.
//
//  slot | layer        | ignores
//  -----|--------------|------------------------------------------------------
//     8 | Weapon       |
//     9 | Obstacle     |
//    10 | Player       |
//    11 | Enemy        | Weapon, Player, Ragdoll
//    12 | Ragdoll      |
//    13 | Ground       |
//    14 | EnemyTrigger | every layer but Player
//    15 | ThrowHidden  |
//    16 | Debris       | Debris
//
// The slots are fixed: content and saved templates may name a layer by number.
namespace game {

void DefinePhysicsLayers();

}  // namespace game
