#include "game/world/glass_controller.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/gameplay/audio_manager.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"

namespace game {

namespace {
const PlayCounter kPanesBroken{"glass.broken"};
}  // namespace

void GlassController::VisitFields(engine::FieldVisitor& v) {
  v.Field("glassSingle", glassSingle);
  v.Field("glassShattered", glassShattered);
}

void GlassController::Awake() {
  if (!glassShattered)
    engine::log::Warn("GlassController on '{}': no glassShattered; the pane will vanish without pieces",
                      gameObject().name());
}

void GlassController::OnTriggerEnter(engine::Collider& other) {
  if (broken_) return;
  // The body's tag, not the collider's: a static collider never breaks a pane.
  const engine::Rigidbody* body = other.attachedRigidbody();
  if (!body) return;
  const engine::GameObject& owner = body->gameObject();
  if (!owner.CompareTag(tags::kUntagged) && !owner.CompareTag(tags::kWeapon)) return;
  broken_ = true;
  // The pieces fly out of the pane's trigger: left on, it would be tested
  // against every one of them in every step while they move.
  if (engine::Collider* trigger = GetComponent<engine::Collider>()) trigger->SetEnabled(false);
  if (engine::GameObject* single = glassSingle.get()) single->SetActive(false);
  if (engine::GameObject* pieces = glassShattered.get()) pieces->SetActive(true);
  if (AudioManager* audio = AudioManager::Main()) audio->PlayOnceGlass();
  kPanesBroken.Add();
  world().Destroy(this);
}

}  // namespace game
