/*
 * Runs two independent routines from a single activation: WallLogic turns the pivot and then
 * deactivates it, ButtonLogic sinks the plate and then colours it. Each fetches its references
 * again after a wait and ends quietly if its transform is gone, so one can finish without the
 * other.
 */
#include "game/world/wall_controller.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "game/report/play_counter.h"

#include <algorithm>

namespace game {

namespace {
const PlayCounter kTipped{"wall.tipped"};
}  // namespace

void WallController::VisitFields(engine::FieldVisitor& v) {
  v.Field("wallPivot", wallPivot);
  v.Field("wallCollider", wallCollider);
  v.Field("press", press);
  v.Field("pressRenderer", pressRenderer);
  v.Field("pressDistance", pressDistance);
  v.Field("pressLerp", pressLerp);
  v.Field("pressColor", pressColor);
}

void WallController::Activate() {
  if (activated_) return;
  activated_ = true;
  kTipped.Add();
  wallRoutine_ = StartRoutine(WallLogic());
  buttonRoutine_ = StartRoutine(ButtonLogic());
}

engine::Routine WallController::WallLogic() {
  if (engine::Collider* collider = wallCollider.get()) collider->SetEnabled(false);
  float lerp = 0.0f;
  co_await engine::NextFrame{};
  const engine::Quat fallen = engine::AngleAxis(90.0f, engine::Vec3(1.0f, 0.0f, 0.0f));
  while (true) {
    // At 0.02 s a frame this adds 0.04, so the fall takes 25 frames of 3.6 degrees.
    lerp = std::clamp(lerp + 2.0f * time().deltaTime(), 0.0f, 1.0f);
    engine::Transform* pivot = wallPivot.get();
    if (!pivot) co_return;
    // Sets the rotation outright, starting from identity, so the pivot's earlier rotation is not
    // kept.
    pivot->SetRotation(engine::Slerp(engine::kIdentity, fallen, lerp));
    if (lerp >= 1.0f) {
      pivot->gameObject().SetActive(false);
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine WallController::ButtonLogic() {
  engine::Transform* plate = press.get();
  if (!plate) co_return;
  // Measured from where the plate stands when the routine begins, in its parent's space.
  const engine::Vec3 target = plate->localPosition() + engine::Vec3(0.0f, -1.0f, 0.0f) * pressDistance;
  const float step = std::clamp(pressLerp, 0.0f, 1.0f);
  // A step of 0 never arrives; the plate simply stays up.
  if (step <= 0.0f) co_return;
  while (true) {
    plate = press.get();
    if (!plate) co_return;
    if (glm::length(plate->localPosition() - target) <= kPressTolerance) break;
    co_await engine::NextFrame{};
    plate = press.get();
    if (!plate) co_return;
    // Each frame closes a fixed share of the gap. With the defaults it goes 0.1, 0.08, 0.064,
    // 0.0512, 0.041, so the plate counts as down after four moves.
    plate->SetLocalPosition(plate->localPosition() + (target - plate->localPosition()) * step);
  }
  engine::log::Debug("Pressed");
  if (engine::MeshRenderer* renderer = pressRenderer.get())
    renderer->material()->SetColor(engine::Material::kBaseColor, pressColor);
}

}  // namespace game
