#pragma once
// A key placed in a level. When it first runs it decides whether this level
// shows it: from level "KeyStart" on, every "KeyInterval" levels, and never
// when the player holds 2 keys on the level that fills the gift box (so the
// chest and the box panel never open on the same victory).
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <string>

namespace game {

class KeyController : public engine::Behaviour {
  ENGINE_COMPONENT(KeyController)

 public:
  const std::string startRemote = "KeyStart";
  const std::string intervalRemote = "KeyInterval";
  engine::Ref<engine::Transform> key;            // not read by the game
  engine::Ref<engine::GameObject> deathEffect;   // not read by the game

  // Whether a key shows on shown level number n.
  static bool ShowsOnLevel(int levelNumber, int keyStart, int keyInterval);

  void Start() override;
  // Called by the weapon when it picks the key up; nothing to do here.
  void Particle() {}
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
