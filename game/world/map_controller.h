#pragma once
// MapController: the root of every level template. It tells the rest of the
// game where the player runs (movementPositions), which enemies the level
// holds (enemies), which scenery can be hidden, and wakes the remotely tuned
// number of extra enemies. Things spawned during a level (health bars,
// bullets) go under its object so they go away with the level.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

#include <utility>
#include <vector>

namespace game {

class EnemyController;

class MapController : public engine::Behaviour {
  ENGINE_COMPONENT(MapController)

 public:
  // The stored instance, or the first one in the scene.
  static MapController* Main() { return Singleton<MapController>::Main(); }

  // --- authored ---
  engine::Ref<engine::Transform> movementSlot;           // children: the route points, in order
  engine::Ref<engine::Transform> enemySlot;              // children: the level's enemies
  engine::Ref<engine::GameObject> buildingsSlot;         // scenery; may be absent
  engine::Ref<engine::Transform> additionalEnemiesSlot;  // inactive extra enemies; may be absent
  bool validateDistance = false;                         // ticking it runs the length pass once
  float moveDistance = 0.0f;                             // written by the length pass

  // --- run time, filled on first run ---
  std::vector<engine::Vec3> movementPositions;
  // Readers test each entry: a destroyed enemy stays as an empty reference.
  std::vector<engine::Ref<EnemyController>> enemies;

  void Awake() override;
  void Start() override;
  void OnValidate() override;
  void VisitFields(engine::FieldVisitor& v) override;

  void SetActiveBuildings(bool active);

  // The length pass: the route measured from the world origin through every
  // route point. Expects at least one route point (0 without any).
  float MeasureRoute() const;
  // The guide lines drawn over the route while editing: origin to the first
  // point, then point to point, each end lifted 0.02 along up. Empty when the
  // route has no points.
  std::vector<std::pair<engine::Vec3, engine::Vec3>> GuideSegments() const;
  static constexpr engine::Vec4 kGuideColor{0.0f, 1.0f, 0.0f, 1.0f};
  static constexpr float kGuideLift = 0.02f;
};

// Registers the level world's components with the component registry and
// their bindable methods with the method registry.
void RegisterWorldComponents();

}  // namespace game
