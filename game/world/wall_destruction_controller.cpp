/*
 * Swaps an intact wall for its prepared pieces on the first qualifying hit. Trigger and collision
 * callbacks both lead to Hit, which checks the switch and the tag before changing anything. It
 * then hides the wall, activates the pieces and removes this component.
 */
#include "game/world/wall_destruction_controller.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/world/destruction_tags.h"

namespace game {

void WallDestructionController::VisitFields(engine::FieldVisitor& v) {
  v.Field("shatteredObject", shatteredObject);
  v.Field("moreObjects", moreObjects);
}

void WallDestructionController::Awake() {
  if (!shatteredObject)
    engine::log::Warn("WallDestructionController on '{}': no shatteredObject; the wall will vanish without pieces",
                      gameObject().name());
}

void WallDestructionController::OnTriggerEnter(engine::Collider& other) { Hit(other.gameObject(), "Trigger"); }

void WallDestructionController::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject) Hit(*collision.gameObject, "Collision");
}

void WallDestructionController::Hit(const engine::GameObject& other, const char* how) {
  // The switch is read at each hit, so a blow while it is off leaves the wall ready to break
  // later.
  if (broken_ || !BruskPanelController::canDestroyWall) return;
  if (!destruction::Breaks(destruction::List::Wall, other)) return;
  // Set before the swap, so another contact arriving before the removal takes effect does nothing.
  broken_ = true;
  engine::log::Debug("{}", how);
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  if (engine::GameObject* pieces = shatteredObject.get()) pieces->SetActive(true);
  for (const auto& more : moreObjects)
    if (engine::GameObject* o = more.get()) o->SetActive(true);
  world().Destroy(this);
}

}  // namespace game
