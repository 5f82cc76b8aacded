#pragma once
// A crate that the weapon smashes: its pieces, kept as a child until then,
// move out to the crate's parent (so they outlive the crate) and take over.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

class CrateController : public engine::Behaviour {
  ENGINE_COMPONENT(CrateController)

 public:
  engine::Ref<engine::Transform> shatterObject;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Hit(const engine::Rigidbody* body);
  bool broken_ = false;
};

}  // namespace game
