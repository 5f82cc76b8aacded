#pragma once
// What `pellomar --validate` checks beyond the engine's reading of a file: the
// level records of the gameplay manager name real level files inside the
// assets, and the settings files hold what the game reads from them.
#include "engine/assets/validate_command.h"

namespace game {

engine::ValidateHooks ContentCheckHooks();

}  // namespace game
