#include "game/world/shatter_controller.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/scene/world.h"
#include "game/world/destruction_tags.h"

namespace game {

void ShatterController::VisitFields(engine::FieldVisitor& v) {
  v.Field("shatteredObject", shatteredObject);
  v.Field("moreObjects", moreObjects);
  v.Field("shatterFromCode", shatterFromCode);
}

void ShatterController::Awake() {
  // Breaking still removes the obstacle, so a level stays passable; it just shows nothing.
  if (!shatteredObject)
    engine::log::Warn("ShatterController on '{}': no shatteredObject; it will vanish without pieces",
                      gameObject().name());
}

void ShatterController::OnTriggerEnter(engine::Collider& other) { Hit(other.gameObject()); }

void ShatterController::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject) Hit(*collision.gameObject);
}

void ShatterController::Hit(const engine::GameObject& other) {
  if (shatterFromCode) return;
  if (destruction::Breaks(destruction::List::Obstacle, other)) Shatter();
}

void ShatterController::Shatter() {
  // Several contacts can arrive in one step before the removal takes effect.
  if (broken_) return;
  broken_ = true;
  gameObject().SetActive(false);
  if (engine::GameObject* pieces = shatteredObject.get()) pieces->SetActive(true);
  for (const auto& more : moreObjects)
    if (engine::GameObject* o = more.get()) o->SetActive(true);
  world().Destroy(this);
}

}  // namespace game
