#pragma once
// Tag and physics layer names the game compares on contact. Kept in one place
// so a typo is a compile error rather than a contact that never matches.
#include <string_view>

namespace game::tags {

inline constexpr std::string_view kUntagged = "Untagged";
inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kWeapon = "Weapon";
inline constexpr std::string_view kEnemyWeapon = "EnemyWeapon";
inline constexpr std::string_view kEnemyLimb = "EnemyLimb";
inline constexpr std::string_view kTip = "Tip";
inline constexpr std::string_view kVictory = "Victory";
inline constexpr std::string_view kThrow = "Throw";
inline constexpr std::string_view kGround = "Ground";
inline constexpr std::string_view kWall = "Wall";
inline constexpr std::string_view kCeiling = "Ceiling";
inline constexpr std::string_view kObstacle = "Obstacle";
inline constexpr std::string_view kDeath = "Death";
inline constexpr std::string_view kDeathNull = "DeathNull";
inline constexpr std::string_view kDrillWall = "DrillWall";
inline constexpr std::string_view kExtend = "Extend";
inline constexpr std::string_view kCoin = "Coin";
inline constexpr std::string_view kKey = "Key";

}  // namespace game::tags

namespace game::layers {

// The game's physics layers; game/shared/physics_layers.h gives them their
// slots and the rules between them.
// Weapon colliders; an enemy weapon body on this layer belongs to the enemy on its parent.
inline constexpr std::string_view kWeapon = "Weapon";
// Broken drill wall parts and deflected bullets.
inline constexpr std::string_view kObstacle = "Obstacle";
inline constexpr std::string_view kPlayer = "Player";
// The enemies' animated walking bodies, under their ragdolls.
inline constexpr std::string_view kEnemy = "Enemy";
// Enemy limbs and thrown bodies.
inline constexpr std::string_view kRagdoll = "Ragdoll";
inline constexpr std::string_view kGround = "Ground";
// The spheres with which enemies wait for the player.
inline constexpr std::string_view kEnemyTrigger = "EnemyTrigger";
// Drawn-only scenery the throw views leave out (the gates' crossbars).
inline constexpr std::string_view kThrowHidden = "ThrowHidden";
// Shards of a broken pane: they meet the floor and everything else, not each other, so a strewn
// floor settles and sleeps instead of jostling for the shards' whole lifetime.
inline constexpr std::string_view kDebris = "Debris";

}  // namespace game::layers
