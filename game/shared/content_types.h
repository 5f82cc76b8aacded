#pragma once
// Registers every component type, bindable method and asset loader that
// content files may name, across the engine modules and the game's folders,
// and the game's physics layers with their collision rules.
// The game, the validate command and the editing tool call it once at start-up;
// a folder that adds a registration function adds its call here.
namespace game {

void RegisterContentTypes();

}  // namespace game
