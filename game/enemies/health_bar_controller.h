#pragma once
// HealthBarController: the bar floating over a woken enemy. It follows a limb
// body, faces away from the player and shows the share of deathTime left by
// shrinking its fill strip from the right.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class HealthBarController : public engine::Behaviour {
  ENGINE_COMPONENT(HealthBarController)

 public:
  engine::Ref<engine::Transform> target;           // the limb the bar floats at
  engine::Ref<engine::Transform> playerTransform;  // run time
  engine::Ref<engine::SpriteRenderer> fillRenderer;
  engine::Vec2 size{0.0f};        // run time: the fill's full drawn size
  engine::Vec2 targetSize{0.0f};  // run time: (0, full height), an empty bar

  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

  void Activate();
  // 1 shows the full strip, 0 none; values outside are clamped.
  void SetFill(float amount);
  void DeActivate();
};

}  // namespace game
