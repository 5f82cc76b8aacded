// Button hit testing, clicks, and the "press landed on a button" flag.
#include "tests/ui/ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testui;

namespace {

// Reads the input in Update, like the game's pointer readers.
class PressReader : public Behaviour {
  ENGINE_COMPONENT(PressReader)
 public:
  // Both flags are overwritten in each Update, so after a Step they hold what game code saw during
  // that frame.
  bool down = false, overUi = false;
  void Update() override {
    down = world().input().GetMouseButtonDown();
    overUi = world().input().pressOverUi();
  }
};

// At 540 x 960 the 1080 x 1920 reference scales by 0.5, so the 400 x 200 button covers 200 x 100
// pixels: x 170 to 370, y 430 to 530. The outside point is 370 pixels above its top edge.
struct Fixture {
  HeadlessDriver d{1, 540, 960};
  // Refers into d, and the members below build on w, canvas and image, so the declaration order is
  // also the set-up order.
  World& w = d.world();
  Canvas* canvas = MakeCanvas(w);
  Image* image = MakeImage(w, &canvas->transform(), "Start", {400, 200}, {0, 0}, {1, 1, 1, 1});
  Button* button = image->gameObject().AddComponent<Button>();
  PressReader* reader = w.CreateObject("Reader")->AddComponent<PressReader>();
  int clicks = 0;
  const Vec2 centre{270, 480};
  const Vec2 outside{270, 900};

  Fixture() {
    // The listener keeps this, so a Fixture must stay where it was built and not be copied or
    // moved.
    button->onClick.AddListener([this] { ++clicks; });
    d.Step();
  }
};

}  // namespace

TEST(UiButton, APressOnTheButtonIsFlaggedButStillRaw) {
  Fixture f;
  f.d.Press(f.centre);
  f.d.Step();
  EXPECT_TRUE(f.reader->down) << "the raw flag never hides a press";
  EXPECT_TRUE(f.reader->overUi);
  EXPECT_TRUE(f.w.input().pressOverUi());
  f.d.Step();
  EXPECT_TRUE(f.w.input().pressOverUi()) << "while that press is held";
  EXPECT_EQ(f.clicks, 0) << "a click needs the release";
  f.d.Release(f.centre);
  f.d.Step();
  EXPECT_EQ(f.clicks, 1);
  f.d.Step();
  EXPECT_FALSE(f.w.input().pressOverUi());

  f.d.Tap(f.outside);
  // Accepts either stage of the tap: the reader's last Update saw the press, or the input now
  // reports the release.
  EXPECT_TRUE(f.reader->down || f.w.input().GetMouseButtonUp());
  EXPECT_FALSE(f.reader->overUi);
  EXPECT_EQ(f.clicks, 1);
}

TEST(UiButton, APressAndReleaseInOneFrameClicks) {
  Fixture f;
  f.d.Press(f.centre);
  // Both events are queued before the one Step, so the release must not wipe out the press or its
  // flag.
  f.d.Release(f.centre);
  f.d.Step();
  EXPECT_EQ(f.clicks, 1);
  EXPECT_TRUE(f.reader->overUi);
}

TEST(UiButton, DraggingOffBeforeReleasingDoesNotClick) {
  Fixture f;
  f.d.Press(f.centre);
  f.d.Step();
  f.d.Move(f.outside);
  f.d.Release(f.outside);
  f.d.Step();
  EXPECT_EQ(f.clicks, 0);
}

TEST(UiButton, WhatDecidesWhetherAPressCounts) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the set-up lambdas capture nothing; one with
    // captures would not convert.
    void (*setup)(Fixture&);
    bool overUi;
    int clicks;
  };
  // The panels measure 1080 x 1920 units, which is the whole screen. They have no Button, so one
  // that takes the press hides the button and clears the flag, while one that ignores presses or
  // lies behind changes nothing. Children of the button pass their press on to it.
  const Case cases[] = {
      {"plain", [](Fixture&) {}, true, 1},
      {"not interactable", [](Fixture& f) { f.button->interactable = false; }, false, 0},
      {"button component disabled", [](Fixture& f) { f.button->SetEnabled(false); }, false, 0},
      {"hidden", [](Fixture& f) { f.image->gameObject().SetActive(false); }, false, 0},
      {"full-screen panel on top",
       [](Fixture& f) { MakeImage(f.w, &f.canvas->transform(), "Panel", {1080, 1920}, {0, 0}, {0, 0, 0, 0.5f}); }, false,
       0},
      {"panel on top that ignores presses",
       [](Fixture& f) {
         MakeImage(f.w, &f.canvas->transform(), "Panel", {1080, 1920}, {0, 0}, {0, 0, 0, 0.5f})->raycastTarget = false;
       },
       true, 1},
      {"panel behind",
       [](Fixture& f) {
         MakeImage(f.w, &f.canvas->transform(), "Panel", {1080, 1920}, {0, 0}, {0, 0, 0, 1})->transform().SetAsFirstSibling();
       },
       true, 1},
      {"label on the button",
       [](Fixture& f) {
         auto* label = f.w.CreateObject("Label", &f.image->transform());
         label->AddComponent<RectTransform>()->SetSizeDelta({400, 200});
         label->AddComponent<Text>()->text = "Start";
       },
       true, 1},
      {"icon child that takes presses",
       [](Fixture& f) { MakeImage(f.w, &f.image->transform(), "Icon", {100, 100}, {0, 0}, {1, 0, 0, 1}); }, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.setup(f);
    f.d.Step();
    f.d.Press(f.centre);
    f.d.Step();
    // Holds for every case: a blocked or disabled button changes overUi but not the raw press.
    EXPECT_TRUE(f.reader->down);
    EXPECT_EQ(f.reader->overUi, c.overUi);
    EXPECT_EQ(f.w.GetSystem<CanvasSystem>().IsOverButton(f.centre), c.overUi);
    f.d.Release(f.centre);
    f.d.Step();
    EXPECT_EQ(f.clicks, c.clicks);
  }
}

TEST(UiButton, MovingToTheTopChangesWhichButtonTakesThePress) {
  Fixture f;
  // Same size and place as the first button, so only sibling order decides which one gets the tap.
  Image* other = MakeImage(f.w, &f.canvas->transform(), "Other", {400, 200}, {0, 0}, {1, 0, 0, 1});
  int otherClicks = 0;
  other->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++otherClicks; });
  f.d.Step();
  f.d.Tap(f.centre);
  f.d.Step();
  EXPECT_EQ(otherClicks, 1) << "the later sibling is on top";
  f.image->transform().SetAsLastSibling();
  f.d.Tap(f.centre);
  f.d.Step();
  EXPECT_EQ(f.clicks, 1);
  EXPECT_EQ(otherClicks, 1);
}

TEST(UiButton, ButtonsMadeAndDestroyedAtRunTime) {
  Fixture f;
  // From here on f.image and f.button must not be used, since their object is going away.
  f.w.Destroy(&f.image->gameObject());
  f.d.Step();
  f.d.Tap(f.centre);
  f.d.Step();
  EXPECT_EQ(f.clicks, 0);
  EXPECT_FALSE(f.reader->overUi);
  // 100 x 100 units are 50 x 50 pixels round the centre, so the tap still lands on it.
  Image* again = MakeImage(f.w, &f.canvas->transform(), "Again", {100, 100}, {0, 0}, {1, 1, 1, 1});
  int n = 0;
  again->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++n; });
  f.d.Tap(f.centre);
  f.d.Step();
  EXPECT_EQ(n, 1);
}
