// Image fill amounts, and what a canvas draws where (offscreen pixels).
#include "engine/render/camera.h"
#include "tests/render/gl_test_context.h"
#include "tests/ui/ui_fixture.h"

using namespace engine;
using namespace testui;
using testgl::Near;

TEST(UiImageFill, FillAmountStaysWithinZeroToOne) {
  Image img;
  // Infinity gives 0, not 1, so a plain clamp would not pass: values that are not finite count as
  // empty. The NaN case also needs a real 0, because NaN never compares equal to itself.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {NAN, 0.0f}, {INFINITY, 0.0f}};
  for (auto [in, out] : cases) {
    img.SetFillAmount(in);
    EXPECT_EQ(img.fillAmount(), out) << in;
  }
}

namespace {

const Vec4 kBack{0, 0, 0, 1};
const Vec4 kFill{0, 1, 0, 1};

// A 100 x 100 pixel image in the middle of a 200 x 200 screen (canvas at scale 1).
struct FillScene {
  // The screen and the canvas reference are both 200 x 200, so one canvas unit is one pixel and
  // the image covers 50 to 150 on both axes.
  testgl::Scene scene{200, 200};
  Image* image = nullptr;
  FillScene() {
    World& w = scene.world();
    auto* cam = w.CreateObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = kBack;
    Canvas* canvas = MakeCanvas(w, {200, 200});
    image = MakeImage(w, &canvas->transform(), "Gauge", {100, 100}, {0, 0}, kFill);
    image->type = Image::Type::Filled;
  }
  // Whether the image shows at a point given in 0..1 of its rectangle.
  bool Shows(float fx, float fy) { return Near(scene.Pixel(50 + static_cast<int>(fx * 100), 50 + static_cast<int>(fy * 100)), kFill); }
};

}  // namespace

TEST(UiImageFill, FillsCutAtTheRightPlace) {
  REQUIRE_GL();
  struct Case {
    const char* what;
    Image::FillMethod method;
    // Read according to the method: the kOrigin values go with the straight fills, the kRadial
    // values with Radial360.
    int origin;
    bool clockwise;
    float amount;
    // Points in 0..1 of the rectangle, each with whether the fill should cover it.
    std::vector<std::pair<Vec2, bool>> probes;
  };
  // Straight fills are probed just either side of the cut: 0.3 from the left ends at pixel 80, so
  // 0.25 (pixel 75) shows and 0.35 (pixel 85) does not. The 0.375 radial sweeps 135 degrees from
  // the bottom through the right. Point (0.9, 0.6) lies about 104 degrees along and shows, while
  // (0.6, 0.9) lies about 166 degrees along and does not.
  const Case cases[] = {
      {"horizontal from the left", Image::FillMethod::Horizontal, Image::kOriginLeft, true, 0.3f,
       {{{0.05f, 0.5f}, true}, {{0.25f, 0.9f}, true}, {{0.35f, 0.5f}, false}, {{0.9f, 0.5f}, false}}},
      {"horizontal from the right", Image::FillMethod::Horizontal, Image::kOriginRight, true, 0.3f,
       {{{0.95f, 0.5f}, true}, {{0.75f, 0.5f}, true}, {{0.65f, 0.5f}, false}}},
      {"vertical from the top", Image::FillMethod::Vertical, Image::kOriginTop, true, 0.5f,
       {{{0.5f, 0.9f}, true}, {{0.5f, 0.55f}, true}, {{0.5f, 0.45f}, false}}},
      {"radial quarter from the top, clockwise", Image::FillMethod::Radial360, Image::kRadialTop, true, 0.25f,
       {{{0.75f, 0.75f}, true}, {{0.95f, 0.55f}, true}, {{0.25f, 0.75f}, false}, {{0.75f, 0.25f}, false}}},
      {"radial three-eighths from the bottom, anticlockwise", Image::FillMethod::Radial360, Image::kRadialBottom, false,
       0.375f,
       {{{0.8f, 0.3f}, true}, {{0.9f, 0.6f}, true}, {{0.6f, 0.9f}, false}, {{0.2f, 0.3f}, false}}},
      {"empty", Image::FillMethod::Horizontal, 0, true, 0.0f, {{{0.05f, 0.5f}, false}}},
      {"full radial", Image::FillMethod::Radial360, 0, true, 1.0f, {{{0.1f, 0.1f}, true}, {{0.9f, 0.9f}, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scene for each case, so no fill setting carries over from the one before.
    FillScene s;
    s.image->fillMethod = c.method;
    s.image->fillOrigin = c.origin;
    s.image->fillClockwise = c.clockwise;
    s.image->SetFillAmount(c.amount);
    s.scene.Frame();
    for (auto [at, shows] : c.probes) EXPECT_EQ(s.Shows(at.x, at.y), shows) << at.x << ", " << at.y;
  }
}

TEST(UiDrawing, LaterSiblingsDrawOnTopAndMovingToTheTopChangesThat) {
  REQUIRE_GL();
  FillScene s;
  s.image->type = Image::Type::Simple;
  // Covers 75 to 125 inside the green image's 50 to 150, so the centre pixel belongs to whichever
  // is drawn last.
  Image* red = MakeImage(s.scene.world(), s.image->transform().parent(), "Red", {50, 50}, {0, 0}, {1, 0, 0, 1});
  s.scene.Frame();
  EXPECT_TRUE(Near(s.scene.Pixel(100, 100), {1, 0, 0, 1}));
  s.image->transform().SetAsLastSibling();
  s.scene.Frame();
  EXPECT_TRUE(Near(s.scene.Pixel(100, 100), kFill));
  s.scene.world().Destroy(&s.image->gameObject());
  s.scene.Frame();
  s.scene.Frame();
  EXPECT_TRUE(Near(s.scene.Pixel(100, 100), {1, 0, 0, 1}));
  // Pixel 60 was inside the green image but is outside the red one, so background here proves the
  // green is gone and not merely covered.
  EXPECT_TRUE(Near(s.scene.Pixel(60, 60), kBack));
  (void)red;
}

TEST(UiDrawing, TextShowsInsideItsRectangle) {
  REQUIRE_GL();
  FillScene s;
  // The green image would otherwise lie behind the text; its transform still serves to find the
  // canvas.
  s.image->gameObject().SetActive(false);
  auto* go = s.scene.world().CreateObject("Label", s.image->transform().parent());
  go->AddComponent<RectTransform>()->SetSizeDelta({180, 60});
  auto* t = go->AddComponent<Text>();
  t->text = "88";
  t->fontSize = 50;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = {1, 1, 1, 1};
  s.scene.Frame();
  s.scene.Dump("ui_text");
  int inside = 0, outside = 0;
  for (int y = 0; y < 200; y += 2)
    for (int x = 0; x < 200; x += 2) {
      // Only bright pixels count, so dim edges of the glyphs are left out on both sides of the
      // rectangle.
      const bool white = s.scene.Pixel(x, y).r > 0.8f;
      // The 180 x 60 rectangle centred on (100, 100) covers x 10 to 189 and y 70 to 129.
      const bool in = x >= 10 && x < 190 && y >= 70 && y < 130;
      if (white) ++(in ? inside : outside);
    }
  // A loose lower bound on every second pixel each way, so the test does not depend on exact glyph
  // shapes.
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

namespace {

// A 4 x 4 sprite whose one-pixel frame is red round a green middle: sliced
// with a one-pixel border at 10 canvas units a pixel, the red frame stays 10
// pixels wide on any rectangle and only the green middle stretches.
std::shared_ptr<Sprite> FramedSprite() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool edge = x == 0 || y == 0 || x == 3 || y == 3;
      rgba.insert(rgba.end(), {static_cast<uint8_t>(edge ? 255 : 0), static_cast<uint8_t>(edge ? 0 : 255), 0, 255});
    }
  auto tex = std::make_shared<Texture>(4, 4, std::move(rgba));
  // Linear filtering would blend red into the stretched green middle and upset the colour probes.
  tex->filter = Texture::Filter::Nearest;
  return Sprite::Create(tex);
}

}  // namespace

TEST(UiDrawing, SlicedImageKeepsItsBorderAtAnySize) {
  REQUIRE_GL();
  const Vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1};
  struct Case {
    Vec2 size;
    float borderScale;
  };
  // A wide short button, a tall one, and one narrower than its two borders.
  for (const Case& c : {Case{{180, 60}, 10.0f}, Case{{60, 160}, 10.0f}, Case{{16, 16}, 10.0f}}) {
    SCOPED_TRACE(c.size.x);
    FillScene s;
    s.image->gameObject().SetActive(false);
    // White leaves the sprite's own red and green unchanged, which the probes rely on.
    Image* img = MakeImage(s.scene.world(), s.image->transform().parent(), "Button", c.size, {0, 0}, {1, 1, 1, 1});
    img->SetSprite(FramedSprite());
    img->type = Image::Type::Sliced;
    // One texel on each side; times the borderScale of 10 at canvas scale 1, that makes 10 pixels.
    img->spriteBorder = Vec4(1.0f);
    img->borderScale = c.borderScale;
    s.scene.Frame();
    const int x0 = 100 - static_cast<int>(c.size.x / 2), y0 = 100 - static_cast<int>(c.size.y / 2);
    // x1 and y1 are one past the last pixel, so x1 - 5 mirrors x0 + 4. For the 180-wide case x
    // runs from 10 to 190, and the probes at 14 and 185 are both the fifth pixel in.
    const int x1 = 100 + static_cast<int>(c.size.x / 2), y1 = 100 + static_cast<int>(c.size.y / 2);
    // Two 10-pixel borders need 20 pixels but this rectangle has 16, so each gets 8 and the two
    // meet at the centre.
    if (c.size.x < 20) {
      // The borders shrink to half the rectangle each: no middle shows.
      EXPECT_TRUE(Near(s.scene.Pixel(100 - 4, 100 - 4), red));
      EXPECT_TRUE(Near(s.scene.Pixel(100 + 3, 100 + 3), red));
      EXPECT_TRUE(Near(s.scene.Pixel(x0 - 2, 100), kBack)) << "nothing outside the rectangle";
      continue;
    }
    // The frame is 10 pixels wide on every side, whatever the stretch.
    for (auto [x, y] : {std::pair{x0 + 4, 100}, std::pair{x1 - 5, 100}, std::pair{100, y0 + 4}, std::pair{100, y1 - 5},
                        std::pair{x0 + 2, y0 + 2}, std::pair{x1 - 3, y1 - 3}})
      EXPECT_TRUE(Near(s.scene.Pixel(x, y), red)) << x << ", " << y;
    // Twelve pixels in is just past the 10-pixel frame, so a border that grew with the rectangle
    // would show red here.
    for (auto [x, y] : {std::pair{x0 + 12, 100}, std::pair{x1 - 13, 100}, std::pair{100, y0 + 12}, std::pair{100, y1 - 13},
                        std::pair{100, 100}})
      EXPECT_TRUE(Near(s.scene.Pixel(x, y), green)) << x << ", " << y;
    EXPECT_TRUE(Near(s.scene.Pixel(x0 - 2, 100), kBack));
  }
}
