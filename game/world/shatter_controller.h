#pragma once
// An obstacle that breaks into its prepared loose pieces when a tag of the
// obstacle list touches it, or when a bound action calls Shatter(): its own
// object goes and the pieces (and any further objects) take its place.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace game {

class ShatterController : public engine::Behaviour {
  ENGINE_COMPONENT(ShatterController)

 public:
  engine::Ref<engine::GameObject> shatteredObject;
  std::vector<engine::Ref<engine::GameObject>> moreObjects;
  // Only Shatter() breaks it; contacts are ignored.
  bool shatterFromCode = false;

  // Breaks it at once, whatever touched it. Reached through bound actions.
  void Shatter();

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Hit(const engine::GameObject& other);
  bool broken_ = false;
};

}  // namespace game
