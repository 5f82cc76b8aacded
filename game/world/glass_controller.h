#pragma once
// A glass pane: the weapon (or an untagged body: a thrown crate, a loose
// piece) passing into it swaps the intact pane for its pieces and plays the
// glass sound. A burst of splinters sits inside the pieces and plays as they
// appear.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class GlassController : public engine::Behaviour {
  ENGINE_COMPONENT(GlassController)

 public:
  engine::Ref<engine::GameObject> glassSingle;
  engine::Ref<engine::GameObject> glassShattered;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  bool broken_ = false;
};

}  // namespace game
