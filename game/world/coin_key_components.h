#pragma once
// Registers the level world's coin bars, their row tool and the level key, with
// the row tool's editor commands. Call once at start-up.
namespace game {

void RegisterCoinAndKeyComponents();

}  // namespace game
