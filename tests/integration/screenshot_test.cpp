// The main scene drawn offscreen: the start button and the level must be on
// its first frame, and a frame of play must look as its reference picture does,
// within a tolerance, so a change to the renderer cannot alter the picture
// unnoticed.
#include "engine/render/texture.h"
#include "game_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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

// The reference: frame 400 of the pilot's play (seed 1, the first tutorial
// level, the pole in an enemy), drawn at 540x960. After a change meant to alter
// the picture, PELLOMAR_UPDATE_REFERENCE_PICTURES=1 writes the new one over it.
TEST(Screenshot, AFrameOfPlayLooksAsItsReferencePictureWithinATolerance) {
  const std::filesystem::path reference = PELLOMAR_SOURCE_DIR "/tests/integration/data/play_frame_540x960.png";
  const std::filesystem::path folder = services::MakeTempFolder("pellomar-reference");
  const std::filesystem::path picture = folder / "play.png";
  const GameRun run = RunGame({"--screenshot", picture.string(), "--frames", "400", "--autoplay", "--seed", "1",
                               "--screen", "540x960", "--save", (folder / "save.db").string()},
                              folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  if (std::getenv("PELLOMAR_UPDATE_REFERENCE_PICTURES")) {
    std::filesystem::copy_file(picture, reference, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "wrote " << reference;
  }
  std::string error;
  const std::shared_ptr<engine::Texture> drawn = engine::Texture::Load(picture.string(), &error);
  ASSERT_TRUE(drawn) << error;
  const std::shared_ptr<engine::Texture> expected = engine::Texture::Load(reference.string(), &error);
  ASSERT_TRUE(expected) << error;
  ASSERT_EQ(drawn->width(), expected->width());
  ASSERT_EQ(drawn->height(), expected->height());
  // Another machine's rasterizer may round an edge or a shade differently: a
  // small average difference and a few stray pixels pass, a moved, missing or
  // recoloured object does not.
  const std::vector<uint8_t>& a = drawn->pixels();
  const std::vector<uint8_t>& b = expected->pixels();
  double total = 0.0;
  size_t far = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int d = std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
      total += d;
      worst = std::max(worst, d);
    }
    far += worst > 48 ? 1 : 0;
  }
  const size_t pixels = a.size() / 4;
  const double meanDifference = total / (3.0 * static_cast<double>(pixels));
  const double farShare = static_cast<double>(far) / static_cast<double>(pixels);
  const bool alike = meanDifference <= 1.5 && farShare <= 0.005;
  EXPECT_TRUE(alike) << "mean difference " << meanDifference << " a channel, " << 100.0 * farShare
                     << "% of pixels far off; the picture drawn is kept at " << picture;
  if (alike) std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace integration_test
