#pragma once
// CircularColliderGenerator: editing-time tool on the circular power-up
// weapon's collider root. Editing a field rebuilds the ring: `amount` solid
// boxes named "Collider" (tag and layer "Weapon"), `radius` from the root,
// child i turned by 360/amount * i degrees about y and placed where world
// forward, seen from that child's own frame, points. The ring is saved with
// the weapon's template; the running game never rebuilds it.
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace game {

class CircularColliderGenerator : public engine::Component {
  ENGINE_COMPONENT(CircularColliderGenerator)

 public:
  float radius = 1.0f;
  int amount = 8;
  engine::Vec3 boxColliderSize{0.2f, 0.2f, 0.2f};

  void OnValidate() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Replaces every child by a fresh ring (only while editing).
  void Generate();

 private:
  engine::Routine GenerateAtEndOfFrame();
};

}  // namespace game
