#pragma once

namespace game {

// Registers the tester panel's components and the methods its controls bind.
void RegisterTesterComponents();

}  // namespace game
