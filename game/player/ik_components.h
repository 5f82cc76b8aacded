#pragma once
// Registers the hand reach rigs (IKController, PlayerIKController,
// EnemyIKController) for content files, and IKController's "SetType" for bound
// actions (argument: 0 None, 1 Right, 2 Left, 3 Both). Call once at start-up,
// before content is loaded; calling again is harmless.
namespace game {

void RegisterIKComponents();

}  // namespace game
