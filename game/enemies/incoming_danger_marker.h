#pragma once
// IncomingDangerMarker: on a thrown enemy weapon. While the weapon flies free
// (its body no longer kinematic), is within warnDistance of the runner and
// still closing in, it shows `marker` (a red halo), pulsing, so the runner
// sees what is about to hit. Knocked away or landed, the halo goes.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class Rigidbody;
}

namespace game {

class IncomingDangerMarker : public engine::Behaviour {
  ENGINE_COMPONENT(IncomingDangerMarker)

 public:
  engine::Ref<engine::Rigidbody> body;     // the thrown weapon's body
  engine::Ref<engine::GameObject> marker;  // the halo, hidden until a throw comes in
  float warnDistance = 14.0f;              // metres from the runner
  float closingSpeed = 0.5f;               // m/s towards the runner that counts as incoming
  float pulseRate = 14.0f;                 // radians per second of the halo's throb

  // True while a free body at `position` moving at `velocity` comes at `target`.
  static bool Incoming(const engine::Vec3& position, const engine::Vec3& velocity, const engine::Vec3& target,
                       float warnDistance, float closingSpeed);

  // True while the halo is up: the weapon is in flight and coming at the runner.
  bool warning() const { return shown_; }

  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Vec3 markerScale_{1.0f};
  bool shown_ = false;
  bool warned_ = false;  // this throw has been counted
};

}  // namespace game
