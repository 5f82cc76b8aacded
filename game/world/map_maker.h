#pragma once
// MapMaker: the authoring side of a level's track. A track is a list of
// pieces (rooms of four sizes, straights, glass sections, turns, stairs,
// size changes, optional doors) laid end to end from the templates of
// prefabList. The game never uses it; the editing tool builds the track
// under spawnTarget when generateMap is ticked (see docs/world.md).
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class MapMaker : public engine::Behaviour {
  ENGINE_COMPONENT(MapMaker)

 public:
  enum class Size : int32_t { Small = 0, Medium = 1, Large = 2, Huge = 3 };
  enum class PartIndex : int32_t { SmallRooms = 0, MediumRooms = 1, BigRooms = 2, HugeRooms = 3, OutsideBasic = 4 };
  enum class Type : int32_t {
    Straight = 0,
    Glass = 1,
    GlassRight = 2,
    GlassLeft = 3,
    Right = 4,
    Left = 5,
    Stairs = 6,
    Bigger = 7,
    Smaller = 8,
  };

  // The templates of one room kind, one per piece type plus the door, by
  // path: loaded when a track is built.
  struct Prefabs {
    Size size = Size::Small;
    std::string name;
    engine::TemplateRef straight, glass, glassRight, glassLeft, right, left, stairs, door, bigger, smaller;
    void VisitFields(engine::FieldVisitor& v);
  };
  // List-editing commands for the editing tool, on one piece.
  struct Utilities {
    bool addAfter = false;
    bool addBefore = false;
    bool del = false;  // "delete" in files
    void VisitFields(engine::FieldVisitor& v);
  };
  struct Part {
    PartIndex partIndex = PartIndex::SmallRooms;
    Type type = Type::Straight;
    bool hasDoor = false;
    Utilities utilities;
    void VisitFields(engine::FieldVisitor& v);
  };

  // --- authored ---
  engine::Ref<engine::Transform> spawnTarget;
  bool generateMap = false;
  std::vector<Part> parts;
  std::vector<Prefabs> prefabList;  // indexed by PartIndex

  void OnValidate() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // --- geometry (pure functions of their arguments and prefabList) ---
  // The template of prefabList[partIndex] for the type; null when the room
  // kind is missing. The door has no type and is never returned.
  const engine::TemplateRef* GetPrefab(PartIndex partIndex, Type type) const;
  // Offset from a piece's anchor to the next piece's anchor.
  static engine::Vec3 PositionToAdd(Size size, Type type, const engine::Vec3& direction);
  // The running direction after the piece: turned for Right and Left.
  static engine::Vec3 ChangedDirection(const engine::Vec3& direction, Type type);
  // A quarter turn seen from above: direction x down when clockwise, x up otherwise.
  static engine::Vec3 GetRelativeDirection(const engine::Vec3& direction, bool clockwise);
  // Length of a room size in units (0 outside Size).
  static float SizeLength(Size size);

  // --- the building pass ---
  // Where each piece goes: anchor position, running direction before the
  // piece, and the size of its room kind.
  struct Placement {
    engine::Vec3 position{0.0f};
    engine::Vec3 direction{0.0f, 0.0f, 1.0f};
    Size size = Size::Small;
  };
  // Lays out `parts` from the origin along +z, piece after piece.
  std::vector<Placement> LayOut() const;
  // Runs the utilities commands (delete, add before, add after) and clears them.
  // Returns whether the list changed.
  bool ApplyUtilities();
  // Replaces the children of spawnTarget with copies of the pieces (and doors).
  // Returns the number of pieces placed; pieces without a template are skipped
  // with a warning.
  int Build();
};

ENGINE_ENUM_NAMES(MapMaker::Size, {MapMaker::Size::Small, "Small"}, {MapMaker::Size::Medium, "Medium"},
                  {MapMaker::Size::Large, "Large"}, {MapMaker::Size::Huge, "Huge"})
ENGINE_ENUM_NAMES(MapMaker::PartIndex, {MapMaker::PartIndex::SmallRooms, "SmallRooms"},
                  {MapMaker::PartIndex::MediumRooms, "MediumRooms"}, {MapMaker::PartIndex::BigRooms, "BigRooms"},
                  {MapMaker::PartIndex::HugeRooms, "HugeRooms"},
                  {MapMaker::PartIndex::OutsideBasic, "OutsideBasic"})
ENGINE_ENUM_NAMES(MapMaker::Type, {MapMaker::Type::Straight, "Straight"}, {MapMaker::Type::Glass, "Glass"},
                  {MapMaker::Type::GlassRight, "GlassRight"}, {MapMaker::Type::GlassLeft, "GlassLeft"},
                  {MapMaker::Type::Right, "Right"}, {MapMaker::Type::Left, "Left"},
                  {MapMaker::Type::Stairs, "Stairs"}, {MapMaker::Type::Bigger, "Bigger"},
                  {MapMaker::Type::Smaller, "Smaller"})

}  // namespace game
