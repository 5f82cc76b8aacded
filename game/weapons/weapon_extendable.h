#pragma once
// WeaponExtendable: a pole made of stacked segments that runs from this
// object along its down direction. It starts with a few; each extension
// pickup adds one at the far end, each enemy the player kills knocks the
// outermost one off to tumble away. The longer the pole, the further back
// the player stops from an enemy.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <vector>

namespace game {

class WeaponExtendable : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponExtendable)

 public:
  // Stop distance added per slot beyond the first.
  static constexpr float kStopDistancePerSlot = 0.5f;

  // --- authored ---
  std::vector<engine::TemplateRef> prefabs;  // segment looks, used alternately by slot
  float partLength = 0.4f;  // one segment's length, and its scale along its local y
  int startLength = 1;      // segments laid when the weapon first runs
  int maxLength = 6;        // slots: the most segments the pole can have
  // The player's stop distance with one segment; each further slot adds
  // kStopDistancePerSlot. 0 stops right at the enemy with a single segment.
  float baseStopDistance = 0.0f;

  void Start() override;
  void OnDisable() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // Fresh slots, the starting segments laid, the stop distance set.
  void Initialize();
  // One more segment in the lowest empty slot (none when every slot is full).
  void Add();
  // Knocks the outermost segment off.
  void Throw();
  // The player's stop distance for the current length; unchanged with no segment.
  void SetStopDistance();

  // Segments on the pole now.
  int segmentCount() const;
  // The highest occupied slot, -1 when there is none.
  int outermostSlot() const;
  engine::GameObject* segment(int slot) const;
  float recordedStopDistance() const { return playerStopDistance; }

 private:
  void Lay(int slot);
  void TakePickup(engine::GameObject& touched);

  float playerStopDistance = 0.0f;
  std::vector<engine::Ref<engine::GameObject>> spawnObjects;
  bool initialized_ = false;
};

}  // namespace game
