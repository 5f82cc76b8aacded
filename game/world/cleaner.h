#pragma once
// Removes its own object a while after it first runs, so spent effects and
// loose pieces do not pile up over a level.
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"

#include <glm/vec2.hpp>

namespace game {

class Cleaner : public engine::Behaviour {
  ENGINE_COMPONENT(Cleaner)

 public:
  // Seconds, drawn once: not authored. Code that adds a cleaner for a
  // quicker removal (a broken drill wall part) sets it before it first runs.
  glm::vec2 cleanTime{15.0f, 20.0f};

  void Start() override;

 private:
  engine::Routine CleanAfterDelay();
};

}  // namespace game
