// The first frame of the main scene, drawn offscreen: the start button and
// the level must be on it.
#include "engine/render/texture.h"
#include "game_process.h"

#include <gtest/gtest.h>

namespace integration_test {
namespace {

struct Region {
  float x0, y0, x1, y1;  // fractions of the picture, y from the top
};

// How many pixels of a region pass a test.
template <class F>
int Count(const engine::Texture& t, Region r, F&& test) {
  int count = 0;
  const int w = t.width(), h = t.height();
  for (int y = static_cast<int>(r.y0 * h); y < static_cast<int>(r.y1 * h); ++y)
    for (int x = static_cast<int>(r.x0 * w); x < static_cast<int>(r.x1 * w); ++x) {
      // Loaded pictures keep GL's row order: the first row is the bottom one.
      const uint8_t* p = &t.pixels()[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
      if (test(p[0], p[1], p[2])) ++count;
    }
  return count;
}

// How many pixels of a region are close to a colour.
int CountNear(const engine::Texture& t, Region r, int red, int green, int blue, int tolerance) {
  return Count(t, r, [&](int pr, int pg, int pb) {
    return std::abs(pr - red) <= tolerance && std::abs(pg - green) <= tolerance && std::abs(pb - blue) <= tolerance;
  });
}

TEST(Screenshot, TheFirstFrameOfTheMainSceneShowsTheStartButtonAndTheLevel) {
  const std::filesystem::path folder = services::MakeTempFolder("pellomar-shot");
  const std::filesystem::path picture = folder / "first.png";
  const GameRun run = RunGame({"--screenshot", picture.string(), "--frames", "1", "--screen", "540x960", "--save",
                               (folder / "save.db").string()},
                              folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string error;
  const std::shared_ptr<engine::Texture> t = engine::Texture::Load(picture.string(), &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->width(), 540);
  EXPECT_EQ(t->height(), 960);
  // The start button: a wide orange bar in the lower part of the screen.
  const int button = CountNear(*t, {0.2f, 0.75f, 0.8f, 0.92f}, 245, 120, 40, 40);
  EXPECT_GT(button, 540 * 960 / 60) << "no start button";
  // The level: the ground of the track (green outside, grey indoors) running
  // up the middle of the screen, not sky.
  const int track = Count(*t, {0.3f, 0.3f, 0.7f, 0.55f}, [](int r, int g, int b) {
    const bool grass = g > r + 30 && g > b + 30;
    const bool floor = std::abs(r - g) < 25 && std::abs(g - b) < 35 && r > 90 && r < 215;
    return grass || floor;
  });
  EXPECT_GT(track, 540 * 960 / 30) << "no track";
  // And the figures on it: the runner's red clothes above the button.
  const int runner = CountNear(*t, {0.35f, 0.45f, 0.65f, 0.8f}, 224, 69, 43, 50);
  EXPECT_GT(runner, 300) << "no runner";
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace integration_test
