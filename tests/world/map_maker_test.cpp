// MapMaker: piece offsets and turns, the layout of a track, the list-editing
// commands and the building pass over piece templates.
#include "engine/app/headless_driver.h"
#include "engine/assets/assets_module.h"
#include "engine/assets/editing.h"
#include "engine/assets/resources.h"
#include "game/world/map_maker.h"
#include "services/scoped_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::Vec3;
using game::MapMaker;
using Size = MapMaker::Size;
using Type = MapMaker::Type;
using PartIndex = MapMaker::PartIndex;

// Listed in the order that right turns visit them; a left turn goes through them backwards.
const Vec3 kForward{0, 0, 1}, kRight{1, 0, 0}, kBack{0, 0, -1}, kLeft{-1, 0, 0};

// The direction is the heading on entering the piece, the offset is the way from this piece's
// start to the next one's, and after is the heading that the next piece gets.
struct OffsetCase {
  Size size;
  Type type;
  Vec3 direction;
  Vec3 offset;
  Vec3 after;
};

class PieceGeometry : public ::testing::TestWithParam<OffsetCase> {};

// The position step and the turn are separate functions, and a layout needs both. They are
// compared approximately because a turned vector may carry rounding error.
TEST_P(PieceGeometry, OffsetAndDirectionAfterThePiece) {
  const OffsetCase& c = GetParam();
  EXPECT_TRUE(engine::ApproxEqual(MapMaker::PositionToAdd(c.size, c.type, c.direction), c.offset));
  EXPECT_TRUE(engine::ApproxEqual(MapMaker::ChangedDirection(c.direction, c.type), c.after));
}

// The half rooms used by the turns are 2, 3, 4 and 8 from Small to Huge. A medium left turn
// entered facing forward therefore goes 3 on and 3 to the left, which is (-3, 0, 3). Straights and
// stairs ignore the size, so each is tried with more than one.
INSTANTIATE_TEST_SUITE_P(
    Table, PieceGeometry,
    ::testing::Values(
        // Straight runs are five units whatever the room size.
        OffsetCase{Size::Small, Type::Straight, kForward, {0, 0, 5}, kForward},
        OffsetCase{Size::Huge, Type::Straight, kForward, {0, 0, 5}, kForward},
        OffsetCase{Size::Medium, Type::Glass, kRight, {5, 0, 0}, kRight},
        OffsetCase{Size::Large, Type::GlassLeft, kForward, {0, 0, 5}, kForward},
        OffsetCase{Size::Small, Type::Bigger, kForward, {0, 0, 5}, kForward},
        OffsetCase{Size::Large, Type::Smaller, kBack, {0, 0, -5}, kBack},
        // Turns go half a room on and half a room across.
        OffsetCase{Size::Large, Type::Right, kForward, {4, 0, 4}, kRight},
        OffsetCase{Size::Small, Type::Left, kRight, {2, 0, 2}, kForward},
        OffsetCase{Size::Medium, Type::Left, kForward, {-3, 0, 3}, kLeft},
        OffsetCase{Size::Huge, Type::Right, kRight, {8, 0, -8}, kBack},
        // Stairs climb four over ten.
        OffsetCase{Size::Small, Type::Stairs, kForward, {0, 4, 10}, kForward},
        OffsetCase{Size::Huge, Type::Stairs, kLeft, {-10, 4, 0}, kLeft},
        // A size outside the four turns in place.
        OffsetCase{static_cast<Size>(9), Type::Right, kForward, {0, 0, 0}, kRight}));

TEST(MapMaker, QuarterTurnsKeepTheLengthAndGoRoundInFour) {
  // The length is 2 and not 1, so a turn that normalised its input would fail. Right turns take it
  // through (2, 0, 0), (0, 0, -2) and (-2, 0, 0) back to the start.
  Vec3 d{0, 0, 2};
  for (int i = 0; i < 4; ++i) {
    d = MapMaker::GetRelativeDirection(d, true);
    EXPECT_FLOAT_EQ(glm::length(d), 2.0f);
  }
  EXPECT_TRUE(engine::ApproxEqual(d, Vec3(0, 0, 2)));
  EXPECT_TRUE(engine::ApproxEqual(MapMaker::GetRelativeDirection(kForward, true), kRight)) << "forward x down = right";
  EXPECT_TRUE(engine::ApproxEqual(MapMaker::GetRelativeDirection(kForward, false), kLeft));
}

TEST(MapMaker, GetPrefabPicksTheTypesTemplateAndNeverTheDoor) {
  engine::HeadlessDriver driver;
  auto* maker = driver.world().CreateObject("Track")->AddComponent<MapMaker>();
  // The room kind is the index into this list, so MediumRooms reads entry 1, the only one filled
  // in below.
  maker->prefabList.resize(2);
  MapMaker::Prefabs& p = maker->prefabList[1];
  // Every template gets a path of its own, so a type that picked its neighbour's template would
  // show up. The door is filled in too, but none of the types may return it.
  p.straight.path = "s";
  p.glass.path = "g";
  p.glassRight.path = "gr";
  p.glassLeft.path = "gl";
  p.right.path = "r";
  p.left.path = "l";
  p.stairs.path = "st";
  p.door.path = "door";
  p.bigger.path = "b";
  p.smaller.path = "sm";
  const std::pair<Type, const char*> expected[] = {{Type::Straight, "s"}, {Type::Glass, "g"},   {Type::GlassRight, "gr"},
                                                   {Type::GlassLeft, "gl"}, {Type::Right, "r"}, {Type::Left, "l"},
                                                   {Type::Stairs, "st"},    {Type::Bigger, "b"}, {Type::Smaller, "sm"}};
  for (const auto& [type, path] : expected) {
    const engine::TemplateRef* got = maker->GetPrefab(PartIndex::MediumRooms, type);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->path, path);
  }
  // A room kind without an entry gives null, so callers have to check the result before reading
  // its path.
  EXPECT_EQ(maker->GetPrefab(PartIndex::OutsideBasic, Type::Straight), nullptr) << "no such room kind authored";
}

// Leaves the part's editing commands at their defaults; tests that need one tick it afterwards.
MapMaker::Part P(PartIndex index, Type type, bool door = false) {
  MapMaker::Part part;
  part.partIndex = index;
  part.type = type;
  part.hasDoor = door;
  return part;
}

TEST(MapMaker, LayOutChainsPiecesWithTheirRoomSizes) {
  engine::HeadlessDriver driver;
  auto* maker = driver.world().CreateObject("Track")->AddComponent<MapMaker>();
  // Entry 1 keeps its defaults, which is harmless because no part below uses that room kind.
  maker->prefabList.resize(3);
  maker->prefabList[0].size = Size::Small;
  maker->prefabList[2].size = Size::Large;
  maker->parts = {P(PartIndex::SmallRooms, Type::Straight), P(PartIndex::SmallRooms, Type::Right),
                  P(PartIndex::BigRooms, Type::Stairs), P(PartIndex::BigRooms, Type::Left),
                  P(PartIndex::BigRooms, Type::Straight)};
  const auto layout = maker->LayOut();
  ASSERT_EQ(layout.size(), 5u);
  // Each entry is where a piece starts, before its own offset is added. The straight adds 5 in z,
  // the small right turn 2 in x and z, the stairs 10 along x and 4 up, and the large left turn 4
  // in x and z, which ends at (16, 4, 11).
  const Vec3 positions[] = {{0, 0, 0}, {0, 0, 5}, {2, 0, 7}, {12, 4, 7}, {16, 4, 11}};
  // These are headings on entering, so a turn shows only in the piece after it: the right turn at
  // index 1 is still laid facing forward.
  const Vec3 directions[] = {kForward, kForward, kRight, kRight, kForward};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(engine::ApproxEqual(layout[i].position, positions[i])) << i;
    EXPECT_TRUE(engine::ApproxEqual(layout[i].direction, directions[i])) << i;
  }
  // The size comes from the list entry of the part's room kind, not from the part itself.
  EXPECT_EQ(layout[2].size, Size::Large);
}

TEST(MapMaker, UtilitiesEditTheListOnceAndClearThemselves) {
  engine::HeadlessDriver driver;
  auto* maker = driver.world().CreateObject("Track")->AddComponent<MapMaker>();
  maker->parts = {P(PartIndex::SmallRooms, Type::Straight), P(PartIndex::SmallRooms, Type::Glass),
                  P(PartIndex::SmallRooms, Type::Right)};
  maker->parts[0].utilities.addAfter = true;
  maker->parts[1].utilities.del = true;
  maker->parts[2].utilities.addBefore = true;
  EXPECT_TRUE(maker->ApplyUtilities());
  ASSERT_EQ(maker->parts.size(), 4u);
  // The straight is doubled behind itself, the glass goes, and the right turn is doubled in front
  // of itself. All three commands are handled in one pass although each one shifts the parts after
  // it.
  const Type types[] = {Type::Straight, Type::Straight, Type::Right, Type::Right};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(maker->parts[i].type, types[i]);
    // Checked on the new parts as well: a copy that kept its tick would insert another part on the
    // next pass.
    EXPECT_FALSE(maker->parts[i].utilities.addAfter || maker->parts[i].utilities.addBefore ||
                 maker->parts[i].utilities.del);
  }
  EXPECT_FALSE(maker->ApplyUtilities()) << "nothing asked the second time";
}

// Building loads real templates, so each test gets a temporary asset folder holding just the few
// it needs.
class BuildPass : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterAssetLoaders();
    root_ = services::MakeTempFolder("pellomar-track");
    engine::Resources::SetRoot(root_);
    std::filesystem::create_directories(root_ / "Track");
    // Each file holds a bare root named after the template. There is none for glass, which the
    // build test relies on.
    for (const char* name : {"Straight", "Right", "Stairs", "Door"})
      std::ofstream(root_ / "Track" / (std::string(name) + ".json")) << R"({"root": {"name": ")" << name << R"("}})";
    driver_.world().MakeCurrent();
  }
  void TearDown() override {
    // The asset root is shared by the whole process, so it is pointed back at the real assets
    // before the temporary folder goes.
    engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
    std::filesystem::remove_all(root_);
  }
  MapMaker* Maker() {
    auto* maker = driver_.world().CreateObject("Track")->AddComponent<MapMaker>();
    // The pieces go under an object of their own, so its child count is exactly the number of
    // pieces laid.
    maker->spawnTarget = &driver_.world().CreateObject("Built")->transform();
    maker->prefabList.resize(1);
    MapMaker::Prefabs& p = maker->prefabList[0];
    // The first room kind is given the medium size here, so turns of SmallRooms parts use a half
    // room of 3. The size follows the entry, not the kind's name.
    p.size = Size::Medium;
    // The leading Assets stands for the resource root, so this finds Track/Straight.json in the
    // temporary folder.
    p.straight.path = "Assets/Track/Straight";
    p.right.path = "Assets/Track/Right";
    p.stairs.path = "Assets/Track/Stairs";
    p.door.path = "Assets/Track/Door";
    return maker;
  }
  std::filesystem::path root_;
  engine::HeadlessDriver driver_;
};

TEST_F(BuildPass, TickingGenerateMapLaysThePiecesUnderTheSpawnTarget) {
  MapMaker* maker = Maker();
  maker->parts = {P(PartIndex::SmallRooms, Type::Straight, true), P(PartIndex::SmallRooms, Type::Right),
                  P(PartIndex::SmallRooms, Type::Glass), P(PartIndex::SmallRooms, Type::Stairs)};
  maker->generateMap = true;
  maker->OnValidate();
  EXPECT_TRUE(maker->generateMap) << "only while editing";
  {
    // Ends with the block, so the direct Build call further down runs outside editing.
    engine::Editing::Scope editing;
    maker->OnValidate();
  }
  EXPECT_FALSE(maker->generateMap);
  engine::Transform* built = maker->spawnTarget.get();
  ASSERT_EQ(built->childCount(), 3u) << "the glass piece has no template and is skipped";
  EXPECT_EQ(built->GetChild(0)->gameObject().name(), "00 Straight");
  EXPECT_EQ(built->GetChild(1)->gameObject().name(), "01 Right");
  // The number is the part's index in the list and not the child's, so the stairs keep 03 although
  // the glass before them was skipped.
  EXPECT_EQ(built->GetChild(2)->gameObject().name(), "03 Stairs");
  // A skipped piece still takes up its length. From (0, 0, 5) the medium turn leads to (3, 0, 8)
  // and the missing glass adds 5 along x, so the stairs start at (8, 0, 8).
  EXPECT_TRUE(engine::ApproxEqual(built->GetChild(1)->localPosition(), Vec3(0, 0, 5)));
  // After a right turn of a medium room the track runs along +x.
  EXPECT_TRUE(engine::ApproxEqual(built->GetChild(2)->localPosition(), Vec3(3 + 5, 0, 5 + 3)));
  EXPECT_TRUE(engine::ApproxEqual(built->GetChild(2)->forward(), kRight));
  // Only the first part asked for a door, and it hangs under its piece rather than beside it.
  ASSERT_EQ(built->GetChild(0)->childCount(), 1u);
  EXPECT_EQ(built->GetChild(0)->GetChild(0)->gameObject().name(), "Door");

  maker->parts.resize(1);
  // No step runs before the count, so the old pieces must be gone by the time Build returns.
  maker->Build();
  EXPECT_EQ(built->childCount(), 1u) << "a rebuild replaces the last track";
}

}  // namespace
