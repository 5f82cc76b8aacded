#pragma once
// DrillWallController: a wall of small parts that only the drill gets
// through. The player stops when it reaches the wall's trigger; each part the
// drill breaks is counted against its layer, and once every counted layer has
// lost enough parts the player runs on.
//
// The grid of parts is laid out while editing (generateWall, run through
// pellomar-edit) and saved with the level; at run time the wall only counts.
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/weapons/drill_wall_part.h"

#include <vector>

namespace game {

class DrillWallController : public engine::Behaviour {
  ENGINE_COMPONENT(DrillWallController)

 public:
  // Distance between neighbouring parts, in every direction.
  static constexpr float kPartSpacing = 0.1f;

  struct GridSize {
    int x = 0;  // columns
    int y = 0;  // rows
    void VisitFields(engine::FieldVisitor& v) {
      v.Field("x", x);
      v.Field("y", y);
    }
  };
  // The parts of one layer, as the editing tool collected them.
  struct PartLayer {
    std::vector<engine::Ref<DrillWallPart>> parts;
    void VisitFields(engine::FieldVisitor& v) { v.Field("parts", parts); }
  };

  // --- authored ---
  engine::TemplateRef wallSpawnPrefab;  // one part (carries a DrillWallPart)
  GridSize spawnSize;
  // Editing actions: each does its work when set in the editing tool and clears itself.
  bool clearWall = false;
  bool generateWall = false;
  bool setDrillWallParts = false;
  std::vector<engine::Ref<engine::Transform>> wallSpawnTargets;       // one parent per counted layer
  std::vector<engine::Ref<engine::Transform>> wallSpawnTargetsOther;  // one per uncounted layer
  std::vector<int> wallDestroyCounts;  // hits to break one part, by layer
  std::vector<int> moveCounters;       // parts of each counted layer that must break to clear it

  // --- stored by the editing tool ---
  std::vector<PartLayer> drillWallParts;
  std::vector<PartLayer> drillWallPartsOther;

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void OnValidate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // One part of counted layer `index` broke (-1: an uncounted part).
  void EvaluateMoveCounter(int index);

  // Counted layers not yet cleared.
  int partsCounter() const { return drillWallPartsCounter; }
  // Whether the wall still holds the player back once reached.
  bool blocking() const { return drillWallPartsCounter > 0; }

  // The editing actions themselves (only while editing).
  void ClearWall();
  void GenerateWall();
  void SetDrillWallParts();

 private:
  engine::Routine AtEndOfFrame(bool generate, bool clear, bool collect);
  void RunEdits(bool generate, bool clear, bool collect);
  // A wall that cannot be cleared would stop the player for good: layers
  // without parts and counters out of range are reported and made passable.
  void CheckLayers();

  int drillWallPartsCounter = 0;
  bool holding_ = false;  // the player has been stopped here and not yet released
};

}  // namespace game
