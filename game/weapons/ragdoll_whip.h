#pragma once
// RagdollWhip: marks an enemy limb the whip can hold by a visible grip. Its
// indicator shows while the whip holds the limb; the indicator's first child
// is where the whip's end is drawn to.
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace game {

class RagdollWhip : public engine::Component {
  ENGINE_COMPONENT(RagdollWhip)

 public:
  engine::Ref<engine::GameObject> whipIndicator;

  void VisitFields(engine::FieldVisitor& v) override { v.Field("whipIndicator", whipIndicator); }
};

}  // namespace game
