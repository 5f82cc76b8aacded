#pragma once
// TipController: the lance tip at the end of the player's pole weapon,
// switched on for the finish of a level. It skewers enemies and throws them.
//
// First cut: the shared list of thrown bodies the camera follows, and the
// throw flag and reset the player controller drives. Skewering, holding and
// throwing arrive with the lance tip's own work.
#include "engine/physics/rigidbody.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

#include <vector>

namespace game {

class TipController : public engine::Behaviour {
  ENGINE_COMPONENT(TipController)

 public:
  static TipController* Main() { return Singleton<TipController>::Main(); }

  // Bodies thrown at the finish that are still travelling; the camera's follow
  // mode chases the furthest. Readers skip entries whose body is gone.
  static inline std::vector<engine::Ref<engine::Rigidbody>> thrownBodies;

  // --- run time ---
  bool throwStarted = false;

  void Awake() override;
  void StartThrow() { throwStarted = true; }
  void ResetTip();
};

}  // namespace game
