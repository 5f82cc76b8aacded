#pragma once
// Registers the weapon components (the tips, weapon contact, animation event
// relay, collider ring tool, whip, drill and drill walls, extension pickups) and the methods content binds to them: the
// tip's Throw from the throw clip's relay, the ring's Generate as an editor
// command. Call once at start-up, before content is loaded.
namespace game {

void RegisterWeaponComponents();

}  // namespace game
