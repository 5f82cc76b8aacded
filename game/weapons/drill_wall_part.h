#pragma once
// DrillWallPart: one small block of a drill wall. The drill wears it down one
// hit per physics step of contact; at its last hit it breaks off, drops back
// towards the player, stops counting as wall and is gone half a second later.
// Its wall hears about each break so it can let the player through.
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace game {

class DrillWallPart : public engine::Component {
  ENGINE_COMPONENT(DrillWallPart)

 public:
  // A broken part is removed this long after it breaks.
  static constexpr float kRemoveAfter = 0.5f;

  int index = -1;        // the counted layer it belongs to; -1 counts for nothing
  int destroyCount = 2;  // hits left before it breaks

  void VisitFields(engine::FieldVisitor& v) override {
    v.Field("index", index);
    v.Field("destroyCount", destroyCount);
  }

  // One hit: the hits left afterwards. The hit that takes the last one breaks
  // the part; a part already at 0 or below never breaks.
  int Damage();
  // Breaks the part off and tells the walls above it.
  void Kill();
  // Parts do not go all at once.
  void InstantKill() {}
};

}  // namespace game
