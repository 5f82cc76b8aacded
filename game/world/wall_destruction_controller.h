#pragma once
// A wall that breaks only while the tester switch `canDestroyWall` is on: hit
// by a tag of the wall list, it hides its own model and collider and shows its
// loose pieces (and any further objects) instead. The wall's object stays,
// invisible and without collision.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace game {

class WallDestructionController : public engine::Behaviour {
  ENGINE_COMPONENT(WallDestructionController)

 public:
  engine::Ref<engine::GameObject> shatteredObject;
  std::vector<engine::Ref<engine::GameObject>> moreObjects;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Hit(const engine::GameObject& other, const char* how);
  bool broken_ = false;
};

}  // namespace game
