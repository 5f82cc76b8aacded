// HealthBarController: follows its limb, faces away from the player, shows
// the share of life left.
#include "game/enemies/health_bar_controller.h"

#include "engine/render/sprite_renderer.h"
#include "game/player/player_controller.h"

namespace game {

void HealthBarController::VisitFields(engine::FieldVisitor& v) {
  v.Field("target", target);
  v.Field("fillRenderer", fillRenderer);
}

void HealthBarController::Start() {
  if (PlayerController* player = PlayerController::Main()) playerTransform = &player->transform();
}

void HealthBarController::Update() {
  engine::Transform* followed = target.get();
  if (!followed) {
    DeActivate();
    return;
  }
  transform().SetPosition(followed->position());
  if (engine::Transform* player = playerTransform.get()) {
    const engine::Vec3 away = transform().position() - player->position();
    if (glm::length(away) > engine::kVectorEpsilon) transform().SetRotation(engine::LookRotation(away));
  }
}

void HealthBarController::Activate() {
  gameObject().SetActive(true);
  if (fillRenderer) size = fillRenderer->size();
  targetSize = engine::Vec2(0.0f, size.y);
}

void HealthBarController::SetFill(float amount) {
  const float a = engine::Clamp01(amount);
  if (fillRenderer) fillRenderer->SetSize(size + (targetSize - size) * engine::Clamp01(1.0f - a));
}

void HealthBarController::DeActivate() { world().Destroy(&gameObject()); }

}  // namespace game
