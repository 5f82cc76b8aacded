// The shop canvas drawn on a phone-sized screen: each panel shows its
// buttons where they are laid out, in their colours. PELLOMAR_TEST_PNG=dir
// writes the frames there for a look.
#include "engine/assets/resources.h"
#include "engine/render/render_assets.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"
#include "game/shared/content_types.h"
#include "shop_scene.h"
#include "tests/render/gl_test_context.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace shop_test {
namespace {

using game::SaveLoad;

// Puts the shop's content into a world that is really drawn, at 540 by 960 pixels. canvas and shop
// point into that world, so they last no longer than gl, and both stay null when the template does
// not load.
struct Look {
  testgl::Scene gl{540, 960};
  services::ScopedServices services;
  engine::GameObject* canvas = nullptr;
  game::WeaponSelectManager* shop = nullptr;
  Look() {
    static const bool registered = [] {
      game::RegisterContentTypes();
      return true;
    }();
    (void)registered;
    engine::Resources::SetRoot(std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets");
    // These statics outlive a test, so they are reset before the manager is built.
    game::GameplayManager::ResetSharedState();
    game::BruskPanelController::ResetSwitches();
    engine::World& w = gl.world();
    w.MakeCurrent();
    engine::LoadErrors errors;
    auto t = engine::Resources::Load<engine::Template>("Assets/Prefabs/UI/ShopAndRewards", errors);
    EXPECT_TRUE(t) << ::testing::PrintToString(errors.Lines());
    if (!t) return;
    // Components wait until the constructor ends before waking, by which time the manager has its
    // panel and canvas.
    engine::World::Construction construction(w);
    engine::GameObject* ui = t->Instantiate(w);
    canvas = &ui->transform().Find("ShopCanvas")->gameObject();
    auto* manager = w.CreateObject("Gameplay")->AddComponent<game::GameplayManager>();
    manager->dontSpawnAtStart = true;
    manager->victoryPanel = &canvas->transform().Find("VictoryPanel")->gameObject();
    manager->canvas = canvas;
    w.CreateObject("Rewards")->AddComponent<game::RewardController>();
    shop = ui->GetComponentInChildren<game::WeaponSelectManager>();
  }
  // The centre of a canvas object on the screen, in pixels.
  engine::Vec2 Centre(const char* path) {
    engine::Transform* t = canvas->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    if (!t) return {0, 0};
    engine::Vec3 corners[4];
    t->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites, so their average is the middle: (100, 200) and (300,
    // 260) give (200, 230).
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  void Show(const char* path, bool shown) { canvas->transform().Find(path)->gameObject().SetActive(shown); }
};

TEST(ShopLook, ThePanelsDrawTheirButtonsInTheirColours) {
  // Comes before Look, whose first member already needs a graphics context.
  REQUIRE_GL();
  Look l;
  ASSERT_NE(l.shop, nullptr);
  l.gl.Frame();
  l.gl.Dump("shop_main");
  // The shop button on the main screen is gold.
  EXPECT_GT(l.gl.Pixel(l.Centre("ShopButton")).r, 0.8f);

  SaveLoad::SetInt("CoinSave", 1000);
  l.Show("ShopPanel", true);
  // The buy buttons take their colours from the saved coins, so the money is set first and the
  // panel refreshed after it.
  l.shop->EnablePanel();
  l.gl.Frame();
  l.gl.Dump("shop_panel");
  const engine::Vec4 buy = l.gl.Pixel(l.Centre("ShopPanel/Entries/SkinCrimson/Buy") + engine::Vec2(0, 20));
  EXPECT_GT(buy.g, buy.r + 0.2f) << "the buy button of an affordable skin is green";
  // The preview camera drew the worn skin into the preview picture's texture.
  auto* preview = l.gl.world().FindObjectOfType<game::WeaponSelectVisualizer>();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(preview->texture());
  const engine::Vec4 background = preview->cam->backgroundColor;
  // Two samples are needed: one differing from the background shows that something was drawn, and
  // one matching it shows that the drawing does not fill the texture.
  EXPECT_FALSE(testgl::Near(preview->texture()->ReadPixel(200, 200), background, 0.05f)) << "the lance";
  EXPECT_TRUE(testgl::Near(preview->texture()->ReadPixel(20, 20), background, 0.05f)) << "the backdrop";
  // Hidden again so that it does not cover the panel drawn next.
  l.Show("ShopPanel", false);

  l.shop->Victory();
  // The prize buttons appear after a short delay, so time passes before the frame is drawn.
  l.gl.driver.StepSeconds(0.6f);
  l.gl.Frame();
  l.gl.Dump("victory_panel");
  const engine::Vec4 claim = l.gl.Pixel(l.Centre("VictoryPanel/PrizeButtons/ClaimTriple") + engine::Vec2(0, 30));
  EXPECT_GT(claim.g, 0.5f);

  // 3 + 1 reaches the four steps the box needs, so the call below completes it and opens the
  // panel.
  SaveLoad::SetInt("NextUnlockAmount", 3);
  l.shop->EvaluateNextUnlockAmount(1);
  l.gl.driver.StepSeconds(0.6f);
  l.gl.Frame();
  l.gl.Dump("box_panel");
  EXPECT_TRUE(l.canvas->transform().Find("BoxPanel")->gameObject().activeSelf());

  l.shop->BoxPanelClose();
  SaveLoad::SetInt("KeyAmount", 3);
  ASSERT_TRUE(l.shop->SetActiveKeyPanel());
  l.gl.Frame();
  l.gl.Dump("chest_panel");
  const engine::Vec4 gift = l.gl.Pixel(l.Centre("ChestPanel/Gifts/Gift5") + engine::Vec2(-25, -10));
  EXPECT_GT(gift.b, gift.r + 0.2f) << "a closed gift is blue";
}

}  // namespace
}  // namespace shop_test
