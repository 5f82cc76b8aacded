// The track tool's work: reading track text, and a level built from the
// authored room kinds whose route runs on floor all the way.
#include "engine/app/headless_driver.h"
#include "engine/assets/editing.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_context.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "game/shared/content_types.h"
#include "game/world/map_controller.h"
#include "game/world/map_maker.h"
#include "game/world/track_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using engine::Vec3;
using game::MapMaker;
using game::TrackBuilder;

// Commas, semicolons and line breaks all end a piece, case does not matter, and a repeat is
// written *N or xN. A repeat expands into separate parts, so the four pieces give 2 + 1 + 1 + 3 =
// 7: indices 0 and 1 are the small straights, 2 the big right, 3 the huge glass left, 4 to 6 the
// outside stairs.
TEST(TrackText, ReadsRoomsTypesDoorsAndRepeats) {
  std::vector<MapMaker::Part> parts;
  std::vector<std::string> errors;
  ASSERT_TRUE(TrackBuilder::Parse("small straight *2, Big Right door\nHUGE glassleft; Outside Stairs x3", parts, errors))
      << ::testing::PrintToString(errors);
  ASSERT_EQ(parts.size(), 7u);
  EXPECT_EQ(parts[0].partIndex, MapMaker::PartIndex::SmallRooms);
  EXPECT_EQ(parts[1].type, MapMaker::Type::Straight);
  EXPECT_EQ(parts[2].partIndex, MapMaker::PartIndex::BigRooms);
  EXPECT_EQ(parts[2].type, MapMaker::Type::Right);
  EXPECT_TRUE(parts[2].hasDoor);
  EXPECT_FALSE(parts[1].hasDoor);
  EXPECT_EQ(parts[3].type, MapMaker::Type::GlassLeft);
  EXPECT_EQ(parts[6].partIndex, MapMaker::PartIndex::OutsideBasic);
}

// The two default parts put in beforehand must still be there after a failed parse: one bad piece
// rejects the whole text, and the caller's list is not half filled.
TEST(TrackText, EveryBadPieceGetsItsLineAndNothingChanges) {
  std::vector<MapMaker::Part> parts(2);
  std::vector<std::string> errors;
  EXPECT_FALSE(TrackBuilder::Parse("Small Rihgt, Tiny Straight, Small, Small Straight *0, Small Straight sideways",
                                   parts, errors));
  ASSERT_EQ(errors.size(), 5u) << ::testing::PrintToString(errors);
  // rfind(text, 0) == 0 matches the start of the message only, so whatever follows the unknown
  // word may change without touching this test.
  EXPECT_EQ(errors[0].rfind("piece 1 'Small Rihgt': unknown type 'Rihgt'", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("piece 2 'Tiny Straight': unknown rooms 'Tiny'", 0), 0u) << errors[1];
  EXPECT_EQ(errors[2], "piece 3 'Small': expected <rooms> <type>, e.g. 'Small Straight'");
  EXPECT_EQ(errors[3], "piece 4 'Small Straight *0': '*0' is not a repeat from *1 to *100");
  EXPECT_EQ(errors[4], "piece 5 'Small Straight sideways': unknown word 'sideways' (expected door or *N)");
  EXPECT_EQ(parts.size(), 2u);
  // Emptied so that the comparison below sees the second parse's messages alone.
  errors.clear();
  EXPECT_FALSE(TrackBuilder::Parse(" , ,", parts, errors));
  EXPECT_EQ(errors, std::vector<std::string>{"the track has no pieces"});
}

class BuiltLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static's initialiser runs once per process, so the content types are registered a single
    // time however many tests use the fixture.
    static const bool registered = [] {
      game::RegisterContentTypes();
      return true;
    }();
    (void)registered;
    engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
    driver_.world().MakeCurrent();
  }
  // Builds the level as the tool does, writes it, reads it back and places a
  // live copy: what a level author gets.
  game::MapController* Place(const std::string& track) {
    // Parse problems are reported but do not stop the function; only a missing kinds template or
    // an unreadable result returns null, which is why callers assert on the pointer.
    std::vector<MapMaker::Part> parts;
    std::vector<std::string> errors;
    EXPECT_TRUE(TrackBuilder::Parse(track, parts, errors));
    auto kinds = engine::Resources::Load<engine::Template>("Assets/Prefabs/Track/Kinds");
    EXPECT_TRUE(kinds);
    if (!kinds) return nullptr;
    const auto* source = kinds->roots()[0]->GetComponent<MapMaker>();
    // The level is built in a world of its own, so the driver's world receives only the copy read
    // back from text. The inactive holder keeps the built objects from waking while they are
    // authored.
    engine::World editing;
    editing.MakeCurrent();
    engine::GameObject* holder = editing.CreateObject("Building");
    holder->SetActive(false);
    std::string text;
    {
      // Both the build and the writing happen inside the editing scope; only the text leaves it.
      engine::Editing::Scope scope;
      engine::GameObject* level = TrackBuilder::BuildLevel(editing, &holder->transform(), "Built", parts, source->prefabList);
      engine::TemplateWriter::Ids ids;
      text = engine::TemplateWriter::ToText(engine::TemplateWriter::WriteTemplate(*level, ids));
    }
    // The editing world was made current above, so the driver's world has to be made current again
    // before anything is instantiated in it.
    driver_.world().MakeCurrent();
    engine::LoadErrors loadErrors;
    // Kept in a member, so the template stays loaded while the test uses the placed copy.
    written_ = engine::Template::Parse(text, "Built.json", "Assets/Levels/Built", loadErrors);
    EXPECT_TRUE(written_) << ::testing::PrintToString(loadErrors.Lines());
    if (!written_) return nullptr;
    engine::GameObject* placed = written_->Instantiate(driver_.world());
    driver_.Step();
    return placed->GetComponent<game::MapController>();
  }
  // Straight down from just above the point: is there floor under it?
  bool FloorUnder(const Vec3& p) {
    engine::RaycastHit hit;
    // The ray starts 0.5 above the point and is 1.0 long, so it finds floor from 0.5 above to 0.5
    // below: for a point at height 4, from 4.5 down to 3.5. Only the reported hit is looked at, so
    // another collider met before the floor makes the answer false.
    if (!engine::Physics::Raycast(p + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), hit, 1.0f)) return false;
    return hit.collider->gameObject().CompareTag("Ground");
  }
  engine::HeadlessDriver driver_;
  std::shared_ptr<engine::Template> written_;
};

TEST_F(BuiltLevel, TheRouteRunsOnFloorThroughEveryPieceKind) {
  game::MapController* map =
      Place("Small Straight, Small Right door, Small Bigger, Medium Glass, Medium GlassRight, Medium Left, "
            "Medium Stairs, Medium Bigger, Big Straight, Big Right, Big Bigger, Huge Straight, Huge Smaller, "
            "Big GlassLeft, Big Left, Outside Straight *2");
  ASSERT_NE(map, nullptr);
  const auto& route = map->movementPositions;
  // Fifteen pieces named once and one repeated twice make 17 exits. The 4 added for middles
  // matches the plain Left and Right pieces; the GlassLeft and GlassRight are not counted in it.
  // Change both numbers when changing the track text.
  ASSERT_EQ(route.size(), 17u + 4u) << "an exit per piece and a middle per turn";
  // The route holds no entry point, so the first leg is measured from the world origin, where the
  // copy is placed.
  Vec3 from{0.0f};
  for (size_t i = 0; i < route.size(); ++i) {
    // The end of the last piece is the edge of the floor: check just inside it.
    const Vec3 to = i + 1 == route.size() ? route[i] - glm::normalize(route[i] - from) * 0.1f : route[i];
    // Sampling starts at a tenth of the leg because its start was already checked as the end, t =
    // 1, of the leg before.
    for (float t : {0.1f, 0.5f, 0.9f, 1.0f}) {
      const Vec3 p = from + (to - from) * t;
      EXPECT_TRUE(FloorUnder(p)) << "no floor at " << p.x << ", " << p.y << ", " << p.z << " on leg " << i;
    }
    from = route[i];
  }
  // Read at the last point, so the ten pieces after the stairs must carry the height on as well.
  EXPECT_GT(route.back().y, 3.9f) << "the stairs climbed";
  EXPECT_FLOAT_EQ(map->moveDistance, map->MeasureRoute()) << "the length pass ran";
  EXPECT_TRUE(map->enemySlot && map->additionalEnemiesSlot && map->buildingsSlot);
}

// Seen from above, the built track is floor under the whole route.
// PELLOMAR_TEST_PNG=dir writes the picture there.
TEST_F(BuiltLevel, SeenFromAboveTheTrackIsDrawn) {
  engine::RenderContextOptions options;
  options.width = 64;
  options.height = 64;
  std::string error;
  // Static, so the context is made once and outlives the fixture's world. Its 64 by 64 size does
  // not limit the picture, which is drawn into the target texture.
  static std::unique_ptr<engine::RenderContext> gl = engine::RenderContext::Create(options, &error);
  ASSERT_TRUE(gl) << error;
  game::MapController* map = Place("Small Straight, Small Right door, Small Bigger, Medium Glass, Medium Left, "
                                   "Medium Stairs, Medium Bigger, Big Right, Big Straight");
  ASSERT_NE(map, nullptr);
  engine::World& w = driver_.world();
  // The screen has the same size as the target, so the points WorldToScreenPoint returns can be
  // used directly as pixel positions.
  w.screen().width = 200;
  w.screen().height = 200;
  auto target = std::make_shared<engine::RenderTexture>(200, 200);
  w.GetSystem<engine::RenderSystem>().SetScreenTarget(target);
  // A black sky makes brightness the test for floor: a pixel where nothing was drawn sums to 0,
  // below the 0.3 asked for further down.
  w.settings().skyTop = w.settings().skyBottom = engine::Vec4(0, 0, 0, 1);
  engine::GameObject* eye = w.CreateObject("Main Camera");
  eye->SetTag("MainCamera");
  eye->transform().SetPosition({14, 40, 14});
  eye->transform().SetEulerAngles({90, 0, 0});
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 18;
  w.CreateObject("Sun")->AddComponent<engine::Light>();
  // The frame is drawn here, so the target, sky, camera and light must all be in place before this
  // step.
  driver_.Step();
  if (const char* dir = std::getenv("PELLOMAR_TEST_PNG"))
    engine::WritePng(std::string(dir) + "/track.png", 200, 200, target->ReadPixels(), nullptr);
  for (const Vec3& p : map->movementPositions) {
    const Vec3 s = camera->WorldToScreenPoint(p - Vec3(0, 0.05f, 0));
    // A route point outside the 200 by 200 picture has no pixel to read.
    if (s.x < 0 || s.y < 0 || s.x >= 200 || s.y >= 200) continue;
    const engine::Vec4 c = target->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(c.r + c.g + c.b, 0.3f) << "floor drawn under " << p.x << ", " << p.z;
  }
}


// From the runner's low views (the first-person view is 1.9 m up), the outside
// pieces' floor fills the screen under the horizon: nothing of the sky shows
// through the track, with no strip laid under it.
TEST_F(BuiltLevel, FromLowViewsTheOutsideFloorFillsTheScreenUnderTheHorizon) {
  engine::RenderContextOptions options;
  options.width = 64;
  options.height = 64;
  std::string error;
  static std::unique_ptr<engine::RenderContext> gl = engine::RenderContext::Create(options, &error);
  ASSERT_TRUE(gl) << error;
  ASSERT_NE(Place("Outside Straight *16"), nullptr);
  engine::World& w = driver_.world();
  w.screen().width = 90;
  w.screen().height = 160;
  auto target = std::make_shared<engine::RenderTexture>(90, 160);
  w.GetSystem<engine::RenderSystem>().SetScreenTarget(target);
  w.settings().skyTop = w.settings().skyBottom = engine::Vec4(0, 0, 0, 1);
  engine::GameObject* eye = w.CreateObject("Main Camera");
  eye->SetTag("MainCamera");
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->nearClipPlane = 0.2f;  // as the game's camera
  camera->farClipPlane = 400.0f;
  w.CreateObject("Sun")->AddComponent<engine::Light>();
  // Four heights by four pitches make 16 views, and each is drawn by its own step before its
  // pixels are read.
  for (float height : {0.4f, 1.0f, 1.9f, 4.2f})
    for (float pitch : {0.0f, 12.0f, 20.0f, 35.0f}) {
      eye->transform().SetPosition({0, height, 1});
      eye->transform().SetEulerAngles({pitch, 0, 0});
      driver_.Step();
      // Every pixel whose ray meets the track's top well inside its edges
      // and its far end must show the floor (the sky is black here).
      int sky = 0, checked = 0;
      for (int y = 0; y < 160; y += 2)
        for (int x = 0; x < 90; x += 2) {
          // Half a pixel is added to aim the ray through the pixel's centre.
          const engine::Ray ray = camera->ScreenPointToRay(engine::Vec2(x + 0.5f, y + 0.5f));
          // Rays that are level or point upwards never reach the track's top, and leaving them out
          // also keeps the division below away from zero.
          if (ray.direction.y > -1e-3f) continue;
          // Distance along the ray to height 0: from 1.9 up with a direction of y = -0.5, that is
          // 1.9 / 0.5 = 3.8.
          const Vec3 p = ray.GetPoint(-ray.origin.y / ray.direction.y);
          if (std::abs(p.x) > 2.8f || p.z < 0.3f || p.z > 60.0f) continue;
          ++checked;
          const engine::Vec4 c = target->ReadPixel(x, y);
          if (c.r + c.g + c.b < 0.05f) ++sky;
        }
      // Without this, a view in which no ray met the track would pass with nothing looked at.
      EXPECT_GT(checked, 0);
      EXPECT_EQ(sky, 0) << "sky under the horizon from " << height << " m up, pitched " << pitch;
      // The height goes into the file name in tenths: 1.0 up at pitch 12 becomes low_10_12.png.
      if (const char* dir = std::getenv("PELLOMAR_TEST_PNG"))
        engine::WritePng(std::string(dir) + "/low_" + std::to_string(static_cast<int>(height * 10)) + "_" +
                             std::to_string(static_cast<int>(pitch)) + ".png",
                         90, 160, target->ReadPixels(), nullptr);
    }
}

}  // namespace
