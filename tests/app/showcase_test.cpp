// The built-in showcase scene drawn offscreen and written as a PNG, as
// `--screenshot` does on a machine without a display.
#include "engine/app/showcase_scene.h"
#include "engine/app/windowed_app.h"
#include "engine/render/png_writer.h"
#include "tests/render/gl_test_context.h"

#include <stb/stb_image.h>

#include <filesystem>

using namespace engine;

TEST(Showcase, DrawsSkyTrackAndHudAndWritesAPng) {
  REQUIRE_GL();
  testgl::Scene scene(540, 960);
  app::BuildShowcaseScene(scene.world());
  for (int i = 0; i < 3; ++i) scene.Frame();
  scene.Dump("showcase");
  const Vec4 sky = scene.Pixel(270, 700);
  EXPECT_GT(sky.b, sky.r) << "blue sky above the track";
  const Vec4 button = scene.Pixel(270, 130);  // the start button, 260 units up at half scale
  EXPECT_GT(button.r, 0.8f);
  EXPECT_LT(button.b, 0.3f);

  const auto path = std::filesystem::temp_directory_path() / "pellomar_showcase.png";
  std::string error;
  ASSERT_TRUE(app::SaveScreenshot(scene.world(), path.string(), &error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(png);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  // PNG rows run top-down: the button is near the bottom of the picture.
  const unsigned char* p = png + (static_cast<size_t>(960 - 1 - 130) * 540 + 270) * 4;
  EXPECT_GT(p[0], 200);
  stbi_image_free(png);
  std::filesystem::remove(path);
}
