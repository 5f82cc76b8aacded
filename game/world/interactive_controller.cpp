/*
 * Awake finds the animator and collider and puts them to rest; Initialize wakes them through the
 * same two pointers. It has to run after Awake, because until then both are null and it does
 * nothing.
 */
#include "game/world/interactive_controller.h"

#include "engine/animation/animator.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"

namespace game {

void InteractiveController::VisitFields(engine::FieldVisitor& v) { v.Field("animationWhenPress", animationWhenPress); }

void InteractiveController::Awake() {
  animator_ = GetComponent<engine::Animator>();
  collider_ = GetComponentInChildren<engine::Collider>(true);
  if (!animator_)
    engine::log::Warn("InteractiveController on '{}': no Animator; activating it will not animate it",
                      gameObject().name());
  // In trigger mode the animator stays enabled, so it can respond to "Activation" later.
  if (animator_ && animationWhenPress) animator_->SetEnabled(false);
  if (collider_) collider_->SetEnabled(false);
}

void InteractiveController::Initialize() {
  if (animator_) {
    if (animationWhenPress)
      animator_->SetEnabled(true);
    else
      animator_->SetTrigger("Activation");
  }
  if (collider_) collider_->SetEnabled(true);
}

}  // namespace game
