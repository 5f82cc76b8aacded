#pragma once
// Scene-wide components of the game (the gameplay manager, the player, the
// camera rig, the shop ...) reach each other through Main(). The engine's
// SceneSingleton does the work: it stores the instance that registered itself
// and otherwise finds the first one in the current world, never handing out
// one from a world that is gone.
#include "engine/scene/singleton.h"

namespace game {

template <class T>
using Singleton = engine::SceneSingleton<T>;

}  // namespace game
