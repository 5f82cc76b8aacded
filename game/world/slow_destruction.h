#pragma once
// One loose piece of a wall or pane that crumbles gradually: held frozen in
// place, it lets three qualifying hits go by and falls at the fourth. Hits in
// its first 0.7 s do not count, so the blow that broke the wall is not also
// the first of its four. Glass pieces only crumble this way while the tester
// switch `destroyGlassSlow` is on; otherwise they fall at once.
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>

namespace game {

class SlowDestruction : public engine::Behaviour {
  ENGINE_COMPONENT(SlowDestruction)

 public:
  enum class Type : int32_t { Glass = 0, Wall = 1 };
  static constexpr float kGraceSeconds = 0.7f;

  Type type = Type::Glass;

  bool canCollide() const { return canCollide_; }
  float iterator() const { return iterator_; }

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Hit(const engine::GameObject& other);
  void Release();
  engine::Routine GracePeriod();

  float iterator_ = 3.0f;
  bool canCollide_ = true;
};

ENGINE_ENUM_NAMES(SlowDestruction::Type, {SlowDestruction::Type::Glass, "Glass"},
                  {SlowDestruction::Type::Wall, "Wall"})

}  // namespace game
