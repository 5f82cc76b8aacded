/*
 * Runs the bound actions when a collider tagged as a weapon enters, then tints the button and
 * counts the press. The tint is optional: with no ButtonController in the ancestry, the actions
 * still run and the press still counts.
 */
#include "game/world/trigger_logic.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/world/button_controller.h"

namespace game {

namespace {
const PlayCounter kPressed{"button.pressed"};
}  // namespace

void TriggerLogic::VisitFields(engine::FieldVisitor& v) { v.Field("onTrigger", onTrigger); }

void TriggerLogic::Awake() {
  if (onTrigger.actions.empty())
    engine::log::Warn("TriggerLogic on '{}': no actions bound to onTrigger; pressing it only tints the button",
                      gameObject().name());
}

void TriggerLogic::OnTriggerEnter(engine::Collider& other) {
  // Tests the collider's own object, so a tag on its parent alone is not enough.
  if (!other.gameObject().CompareTag(tags::kWeapon)) return;
  onTrigger.Invoke();
  if (auto* button = GetComponentInParent<ButtonController>(true)) button->Initialize();
  kPressed.Add();
}

}  // namespace game
