// HealthBarController: follows its limb, faces away from the player, shows
// the share of life left.
#include "game/enemies/health_bar_controller.h"

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/player/player_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

void HealthBarController::VisitFields(engine::FieldVisitor& v) {
  v.Field("target", target);
  v.Field("fillRenderer", fillRenderer);
  v.Field("barWidth", barWidth);
  v.Field("maxScreenWidth", maxScreenWidth);
}

// With barWidth 0.64, a distance of 1 m, tanHalfWidth 0.5 and maxScreenWidth 0.25, the view is 1 m
// wide there and the scale is 0.25 / 0.64, about 0.39. At 4 m the ratio is about 1.56, which the
// clamp cuts to 1, so a bar is never enlarged.
float HealthBarController::ScreenClampScale(float barWidth, float distance, float tanHalfWidth,
                                            float maxScreenWidth) {
  // Written as negated comparisons so that NaN ends here as well as zero or a negative value,
  // before the division by barWidth.
  if (!(maxScreenWidth > 0.0f) || !(barWidth > 0.0f) || !(tanHalfWidth > 0.0f)) return 1.0f;
  // Behind or at the camera nothing is drawn; keep the bar small (never flat) for when it comes round.
  constexpr float kSmallest = 0.02f;
  const float viewWidth = 2.0f * std::max(distance, 0.0f) * tanHalfWidth;
  return std::clamp(maxScreenWidth * viewWidth / barWidth, kSmallest, 1.0f);
}

void HealthBarController::Start() {
  if (PlayerController* player = PlayerController::Main()) playerTransform = &player->transform();
}

void HealthBarController::Update() {
  engine::Transform* followed = target.get();
  // Once the limb is gone the bar removes itself, since it would have nothing left to follow.
  if (!followed) {
    DeActivate();
    return;
  }
  transform().SetPosition(followed->position());
  engine::Camera* camera = engine::Camera::main(world());
  engine::Transform* viewer = camera ? &camera->transform() : playerTransform.get();
  if (viewer) {
    // Measured after the move above, so the bar turns by its place in this frame. A viewer at the
    // same spot gives no direction, and the old rotation stays.
    const engine::Vec3 away = transform().position() - viewer->position();
    if (glm::length(away) > engine::kVectorEpsilon) transform().SetRotation(engine::LookRotation(away));
  }
  if (camera && !camera->orthographic) {
    const float tanHalfHeight = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    // Depth along the view axis, not the straight-line distance, because the view's width grows
    // with depth. It is negative behind the camera; ScreenClampScale treats that as zero.
    const float distance = glm::dot(transform().position() - camera->transform().position(),
                                    camera->transform().forward());
    const float scale = ScreenClampScale(barWidth, distance, tanHalfHeight * camera->aspect(), maxScreenWidth);
    transform().SetLocalScale(engine::Vec3(scale));
  }
}

void HealthBarController::Activate() {
  gameObject().SetActive(true);
  // Takes the strip's current size as the full one, so this has to run before SetFill. Until then
  // size and targetSize are both zero and SetFill would give the strip no size.
  if (fillRenderer) size = fillRenderer->size();
  targetSize = engine::Vec2(0.0f, size.y);
}

void HealthBarController::SetFill(float amount) {
  const float a = engine::Clamp01(amount);
  // An amount of 0.25 moves the size 0.75 of the way to targetSize: a strip 0.64 wide becomes 0.16
  // wide at the same height.
  if (fillRenderer) fillRenderer->SetSize(size + (targetSize - size) * engine::Clamp01(1.0f - a));
}

void HealthBarController::DeActivate() { world().Destroy(&gameObject()); }

}  // namespace game
