#pragma once
// EnemySpawner: a marker in a level that, when the level is created, puts an
// enemy of its kind in its place. The kind picks a template from the gameplay
// manager's `enemies` list through the tester switches, so the tester panel
// can swap every spawned enemy of a kind by reloading the level; the marker's
// non-zero values then replace the template's.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace game {

class EnemyController;

class EnemySpawner : public engine::Behaviour {
  ENGINE_COMPONENT(EnemySpawner)

 public:
  enum class Type : int32_t { Basic = 0, Runner = 1 };

  Type type = Type::Basic;
  // Each one replaces the template's value when not 0.
  float deathTime = 0.0f;
  float moveSpeed = 0.0f;
  float destroyTime = 0.0f;
  float triggerRadius = 0.0f;  // the radius of the new enemy's player trigger

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // The enemy made here, or null when nothing could be made.
  EnemyController* spawned() const { return spawned_.get(); }
  // Which entry of GameplayManager::enemies a kind takes (the tester switches).
  static int TemplateIndexFor(Type type);

  // What the marker shows while editing: a red wire box of an enemy's size
  // (0.6 x 2 x 0.6, centred 1 above the marker) as its twelve edges, and,
  // while selected with a trigger radius set, a green sphere of that radius.
  std::vector<std::pair<engine::Vec3, engine::Vec3>> GuideBoxEdges() const;
  struct GuideSphere {
    engine::Vec3 centre{0.0f};
    float radius = 0.0f;
  };
  std::optional<GuideSphere> GuideTriggerSphere(bool selected) const;
  static constexpr engine::Vec4 kGuideBoxColor{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr engine::Vec4 kGuideSphereColor{0.0f, 1.0f, 0.0f, 1.0f};

 private:
  engine::Ref<EnemyController> spawned_;
};

ENGINE_ENUM_NAMES(EnemySpawner::Type, {EnemySpawner::Type::Basic, "Basic"}, {EnemySpawner::Type::Runner, "Runner"})

}  // namespace game
