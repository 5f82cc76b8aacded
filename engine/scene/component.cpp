/*
 * Connects a component to the world through its game object. Routine calls go on to the world's
 * scheduler, and a Behaviour whose effective state changes is registered with the world or taken
 * out again.
 */
#include "engine/scene/component.h"

#include "engine/debug/assert.h"
#include "engine/debug/guard.h"
#include "engine/scene/world.h"

namespace engine {

Component::~Component() {
  // The scheduler stops a component's routines before freeing it; one left
  // listed would be resumed into freed memory.
  PELLOMAR_ASSERT(routines_.empty(), "a component is freed with {} routines still listed", routines_.size());
}

// gameObject_ is still null during construction, so these cannot be used in a component's
// constructor.
Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
Time& Component::time() const { return gameObject_->world().time(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world().UpdateEffective(*this);
}

// A refused routine is destroyed with the parameter; it starts suspended, so none of its body has
// run.
RoutineHandle Component::StartRoutine(Routine routine) {
  // An inactive object runs no routines (see docs/engine.md, "Routines").
  if (!debug::Accept(gameObject_->activeInHierarchy() && !destroyed_, "routine not started: '{}' is inactive",
                     gameObject_->name()))
    return {};
  return world().routines().Start(*this, std::move(routine));
}

// A routine that stops itself still runs on to its next wait or its end, while the handle is empty
// at once.
void Component::StopRoutine(RoutineHandle& handle) {
  if (handle) world().routines().Stop(handle);
  handle.Reset();
}

void Component::StopAllRoutines() { world().routines().StopAll(*this); }

bool Component::IsRunning(const RoutineHandle& handle) const {
  return handle && world().routines().IsRunning(handle);
}

void Behaviour::OnEffectiveChanged(bool active) {
  if (active)
    world().RegisterBehaviour(*this);
  else
    world().UnregisterBehaviour(*this);
}

}  // namespace engine
