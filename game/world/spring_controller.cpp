/*
 * Drives the spring's Animator through two triggers: Reset on enable and Extend on release of the
 * mouse button. Awake caches the Animator, and without one both steps are skipped. Nothing
 * latches, so each qualifying release extends and counts again.
 */
#include "game/world/spring_controller.h"

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"

namespace game {

namespace {
const PlayCounter kLaunched{"spring.launched"};
}  // namespace

void SpringController::Awake() {
  animator_ = GetComponent<engine::Animator>();
  if (!animator_)
    engine::log::Warn("SpringController on '{}': no Animator on the spring; it will never extend",
                      gameObject().name());
}

void SpringController::OnEnable() {
  if (animator_) animator_->SetTrigger("Reset");
}

void SpringController::Update() {
  if (!animator_ || !world().input().GetMouseButtonUp()) return;
  // Looked up at each release, so no player pointer is kept between frames.
  const PlayerController* player = PlayerController::Main();
  if (!player || !player->weaponMovementEnabled) return;
  animator_->SetTrigger("Extend");
  kLaunched.Add();
}

}  // namespace game
