#pragma once
// HealthBarController: the bar floating over a woken enemy. It follows a limb
// body, faces away from the camera (the player without one) and shows the
// share of deathTime left by shrinking its fill strip from the right. Near the
// camera it shrinks so it never covers more than maxScreenWidth of the view.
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
  float barWidth = 0.64f;         // the widest sprite's width at scale 1, metres
  float maxScreenWidth = 0.0f;    // the largest share of the view's width drawn; 0: no limit

  // The scale that keeps a bar of barWidth at distance (along the view) within
  // maxScreenWidth of a view tanHalfWidth wide per metre; 1 when it already is.
  static float ScreenClampScale(float barWidth, float distance, float tanHalfWidth, float maxScreenWidth);

  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

  void Activate();
  // 1 shows the full strip, 0 none; values outside are clamped.
  void SetFill(float amount);
  void DeActivate();
};

}  // namespace game
