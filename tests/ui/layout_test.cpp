// Rect layout scaled to a reference resolution, at two screen sizes.
#include "tests/ui/ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testui;

namespace {

void ExpectNear(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 0.01f) << what;
  EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}

}  // namespace

TEST(UiLayout, AnchorsPivotAndSizeFollowTheScreen) {
  struct Case {
    int w, h;
    float scale;
  };
  for (const Case& c : {Case{540, 960, 0.5f}, Case{1080, 1920, 1.0f}, Case{720, 1600, 720.0f / 1080.0f}}) {
    SCOPED_TRACE(c.w);
    HeadlessDriver d(1, c.w, c.h);
    World& w = d.world();
    Canvas* canvas = MakeCanvas(w);
    Transform* root = &canvas->transform();
    // A coin counter in the top-right corner, 20 units in from both edges.
    RectTransform* counter = MakeRect(w, root, "Coins", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20});
    // A bar across the bottom, 150 units tall.
    RectTransform* bar = MakeRect(w, root, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 0});
    // A child centred in the bar, half its width.
    RectTransform* inner = MakeRect(w, &bar->transform(), "Inner", {0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    w.GetSystem<CanvasSystem>().Layout();

    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    const float W = static_cast<float>(c.w), H = static_cast<float>(c.h), s = c.scale;
    auto [lo, hi] = Bounds(*counter);
    ExpectNear(hi, {W - 20 * s, H - 20 * s}, "counter top-right");
    ExpectNear(hi - lo, {200 * s, 100 * s}, "counter size");
    auto [blo, bhi] = Bounds(*bar);
    ExpectNear(blo, {0, 0}, "bar bottom-left");
    ExpectNear(bhi, {W, 150 * s}, "bar top-right");
    auto [ilo, ihi] = Bounds(*inner);
    ExpectNear(ilo, {W * 0.25f, 0}, "inner bottom-left");
    ExpectNear(ihi, {W * 0.75f, 150 * s}, "inner top-right");
    EXPECT_NEAR(inner->rect().z, W / s * 0.5f, 0.01f) << "size in canvas units";
  }
}

TEST(UiLayout, MatchingHeightScalesByTheHeight) {
  HeadlessDriver d(1, 1080, 960);
  Canvas* canvas = MakeCanvas(d.world(), {1080, 1920}, 1.0f);
  d.world().GetSystem<CanvasSystem>().Layout();
  EXPECT_NEAR(canvas->scaleFactor(), 0.5f, 1e-5f);
  EXPECT_NEAR(Canvas::ScaleFor({540, 1920}, {1080, 1920}, 0.5f), std::sqrt(0.5f), 1e-5f);
  EXPECT_EQ(Canvas::ScaleFor({540, 960}, {0, 0}, 0), 1.0f) << "a broken reference does not divide by zero";
}

TEST(UiLayout, AnObjectPlacedInPixelsByCodeStaysWhereItWasPut) {
  HeadlessDriver d(1, 540, 960);
  World& w = d.world();
  Canvas* canvas = MakeCanvas(w);
  d.Step();
  // Like a reward icon: created under the canvas, then moved to a pixel position.
  Image* icon = MakeImage(w, &canvas->transform(), "Icon", {60, 60}, {0, 0}, {1, 1, 0, 1});
  icon->transform().SetPosition({100, 200, 0});
  d.Step();
  d.Step();
  EXPECT_NEAR(icon->transform().position().x, 100.0f, 1e-3f);
  EXPECT_NEAR(icon->transform().position().y, 200.0f, 1e-3f);
  // Its anchored position now tells the same place in canvas units.
  const Vec2 a = icon->rectTransform()->anchoredPosition();
  EXPECT_NEAR(a.x, (100.0f - 270.0f) * 2.0f, 1e-2f);
  EXPECT_NEAR(a.y, (200.0f - 480.0f) * 2.0f, 1e-2f);
  // A screen change keeps it anchored to the centre.
  d.SetScreen(1080, 1920);
  d.Step();
  EXPECT_NEAR(icon->transform().position().x, 540.0f - 340.0f, 1e-2f);
}

TEST(UiLayout, ExpandFitsTheReferenceOnEveryAspect) {
  // Portrait phones from narrow to tall, and a landscape window: the whole
  // 1080 x 1920 reference fits, and the canvas grows along the other axis.
  struct Case {
    int w, h;
    Vec2 canvas;
  };
  const Case cases[] = {{360, 640, {1080, 1920}}, {360, 1000, {1080, 3000}}, {1440, 3200, {1080, 2400}},
                        {1920, 1080, {1920.0f / 0.5625f, 1920}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w * 10000 + c.h);
    HeadlessDriver d(1, c.w, c.h);
    Canvas* canvas = MakeCanvas(d.world(), {1080, 1920}, 0.5f);
    canvas->screenMatchMode = Canvas::ScaleMode::Expand;
    RectTransform* corner = MakeRect(d.world(), &canvas->transform(), "Corner", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {0, 0});
    d.world().GetSystem<CanvasSystem>().Layout();
    const Vec2 size = canvas->GetComponent<RectTransform>()->size();
    EXPECT_NEAR(size.x, c.canvas.x, 0.5f);
    EXPECT_NEAR(size.y, c.canvas.y, 0.5f);
    auto [lo, hi] = Bounds(*corner);
    ExpectNear(hi, {static_cast<float>(c.w), static_cast<float>(c.h)}, "the corner anchor follows the screen's corner");
  }
  EXPECT_EQ(Canvas::ScaleFor({540, 960}, {0, 0}, 0, Canvas::ScaleMode::Expand), 1.0f);
}
