#pragma once
// Registers the gameplay folder's component types and the methods content may
// bind to them (the start button, the panels' controls, the tutorial popup),
// and the tester panel. The other folders register their own. Call once at
// start-up, before any content is loaded; calling again is harmless.
namespace game {

void RegisterGameplayComponents();

}  // namespace game
