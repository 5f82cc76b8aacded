#pragma once
// Registers the HUD, settings, sound and power-up tutorial components, the
// tap-fast gauge, the victory figures and the refused-tap toast, the methods
// content binds to them (the haptics and sound switches), and the loader that
// lets content name sound clips by resource path ("Assets/Audio/coin").
// Call once at start-up, before content is loaded; calling again is harmless.
namespace game {

void RegisterHudComponents();

}  // namespace game
