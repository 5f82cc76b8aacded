// The F3 overlay: its figures from a running world, its averaging of frame
// times, and the dark box with text it draws over the picture, shown only
// while toggled on.
#include "engine/app/frame_stats_overlay.h"
#include "engine/app/showcase_scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "tests/render/gl_test_context.h"

#include <cmath>
#include <string>

using namespace engine;

// Feeds frame times straight into the overlay, with no world or GL. The first sample becomes the
// average outright, negative, NaN and infinite samples leave it untouched, and 200 frames at a
// slower rate must bring it within 0.0001 s of the new time.
TEST(FrameStatsOverlay, AveragesFrameTimesAndIgnoresNonsense) {
  app::FrameStatsOverlay stats;
  stats.NoteFrame(0.016f);
  EXPECT_FLOAT_EQ(stats.averageFrameSeconds(), 0.016f) << "the first frame is the average";
  for (float bad : {-1.0f, NAN, INFINITY}) stats.NoteFrame(bad);
  EXPECT_FLOAT_EQ(stats.averageFrameSeconds(), 0.016f);
  for (int i = 0; i < 200; ++i) stats.NoteFrame(0.033f);
  EXPECT_NEAR(stats.averageFrameSeconds(), 0.033f, 1e-4f) << "follows a slower frame rate";
  // From 0.033, a 1 s frame weighted w gives 0.033 + 0.967w, which stays under 0.1 only while w is
  // below about 0.069. Raising the smoothing weight past that breaks this line.
  stats.NoteFrame(1.0f);
  EXPECT_LT(stats.averageFrameSeconds(), 0.1f) << "one hitch does not take over the figure";
}

TEST(FrameStatsOverlay, ShowsTheFiguresInABoxInTheTopLeftCornerOnlyWhileToggledOn) {
  REQUIRE_GL();
  testgl::Scene scene(540, 960);
  app::BuildShowcaseScene(scene.world());
  for (int i = 0; i < 3; ++i) {
    GameObject* crate = scene.world().CreateObject("Crate");
    crate->transform().SetPosition(Vec3(static_cast<float>(i), 20.0f, 0.0f));
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
  }
  app::FrameStatsOverlay stats;
  // Scene pixels count upwards from the bottom, so 940 of 960 is 20 pixels below the top edge.
  const int corner = 960 - 20;
  // The overlay is attached only around the drawn frame and taken out again after it. The fixed
  // 1/60 s sample is what makes the text read 16.7 ms and 60 fps.
  auto frame = [&] {
    stats.NoteFrame(1.0f / 60.0f);
    stats.Attach(scene.world());
    scene.Frame();
    stats.Detach();
  };
  frame();
  const Vec4 without = scene.Pixel(20, corner);

  stats.Toggle();
  ASSERT_TRUE(stats.shown());
  frame();
  frame();
  const Vec4 with = scene.Pixel(20, corner);
  EXPECT_LT(with.r + with.g + with.b, without.r + without.g + without.b - 0.3f) << "the dark box";
  const std::string lines = stats.Lines(scene.world());
  const size_t bodies = scene.world().GetSystem<PhysicsWorld>().bodyCount();
  // Exactly the three crates: the showcase scene itself must add no bodies, or this count changes.
  ASSERT_EQ(bodies, 3u);
  EXPECT_NE(lines.find("bodies " + std::to_string(bodies)), std::string::npos) << lines;
  EXPECT_NE(lines.find("frame 16.7 ms (60 fps)"), std::string::npos) << lines;
  EXPECT_NE(lines.find("physics step"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("draw calls 0"), std::string::npos) << "the showcase draws: " << lines;
  scene.Dump("frame_stats_overlay");

  stats.Toggle();
  frame();
  EXPECT_TRUE(testgl::Near(scene.Pixel(20, corner), without)) << "gone again";
}
