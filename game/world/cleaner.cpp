/*
 * Destroys its own object after a single random wait, whose length is drawn from cleanTime when
 * the coroutine runs.
 */
#include "game/world/cleaner.h"

#include "engine/math/random.h"
#include "engine/scene/world.h"

namespace game {

void Cleaner::Start() { StartRoutine(CleanAfterDelay()); }

engine::Routine Cleaner::CleanAfterDelay() {
  co_await engine::WaitSeconds{engine::Random::Global().Range(cleanTime.x, cleanTime.y)};
  world().Destroy(&gameObject());
}

}  // namespace game
