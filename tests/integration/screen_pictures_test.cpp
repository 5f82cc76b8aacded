// Every screen of the shipped main scene, drawn: each panel the game shows
// changes what is on the screen, so none of them draws nothing or hides
// behind the level. PELLOMAR_SCREEN_PICTURES=dir also writes each screen
// there as a PNG, for looking at them as a player would.
#include "engine/render/png_writer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/ui/canvas_system.h"
#include "shipped_screens.h"
#include "shipped_session.h"
#include "tests/render/gl_test_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace integration_test {
namespace {

constexpr int kWidth = 540, kHeight = 960;

std::string FileName(std::string name) {
  for (char& c : name)
    if (c == ' ' || c == ',') c = '_';
  return name;
}

TEST(ScreenPictures, EveryScreenDrawsItsPanelOverTheLevel) {
  ASSERT_NE(testgl::Context(), nullptr);
  const std::filesystem::path folder = OpenShippedSession("pellomar-pictures");
  {
    engine::HeadlessDriver driver(1, kWidth, kHeight);
    auto target = std::make_shared<engine::RenderTexture>(kWidth, kHeight);
    driver.world().GetSystem<engine::RenderSystem>().SetScreenTarget(target);
    std::ostringstream err;
    ASSERT_TRUE(game::GameApp::LoadMainScene(driver.world(), err)) << err.str();
    driver.Step();
    const char* dir = std::getenv("PELLOMAR_SCREEN_PICTURES");

    // The level with nothing but the running HUD over it, to compare each screen with.
    ShowScreen(driver.world(), kScreens[1]);
    driver.Step();
    const std::vector<uint8_t> bare = target->ReadPixels();
    for (const ScreenState& screen : kScreens) {
      ShowScreen(driver.world(), screen);
      driver.Step();
      const std::vector<uint8_t> pixels = target->ReadPixels();
      ASSERT_EQ(pixels.size(), bare.size());
      if (dir) engine::WritePng(std::string(dir) + "/" + FileName(screen.name) + ".png", kWidth, kHeight, pixels, nullptr);
      if (&screen == &kScreens[1]) continue;
      size_t changed = 0;
      for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        changed += std::abs(pixels[i] - bare[i]) + std::abs(pixels[i + 1] - bare[i + 1]) +
                       std::abs(pixels[i + 2] - bare[i + 2]) > 60;
      // At least a button's worth of the screen (2%) looks different from the bare HUD.
      EXPECT_GT(changed, static_cast<size_t>(kWidth * kHeight / 50)) << screen.name << " draws nothing of its own";
    }
  }
  services::Services::Close();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace integration_test
