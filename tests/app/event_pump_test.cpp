// The window's events as the game sees them: pointer in pixels from the
// bottom-left, one finger at a time, keys, quitting and pausing.
#include "engine/app/headless_driver.h"
#include "engine/app/sdl_event_pump.h"
#include "engine/render/render_context.h"
#include "tests/render/gl_test_context.h"

#include <gtest/gtest.h>

using namespace engine;
using engine::app::SdlEventPump;

namespace {

// Feeds hand-made SDL events to an SdlEventPump and checks what the game's Input and the pump
// itself then report. Send passes an event to the pump together with the driver's world. Pointer
// and key changes are read from Input after a d.Step(), while paused, resized and quit are read
// from the pump straight away. Mouse, Finger and Window build the events, zeroed except for the
// fields they set.
struct PumpFixture : ::testing::Test {
  // The pump needs a live window, so it is an optional filled only once the context is known to
  // exist; a failed assertion here keeps the test body from running. The window's size is asked
  // for, since the expected positions are worked out from it.
  void SetUp() override {
    RenderContext* ctx = testgl::Context();
    ASSERT_TRUE(ctx);
    pump.emplace(ctx->window());
    SDL_GetWindowSize(ctx->window(), &windowW, &windowH);
    // A screen of twice the window's points, as on a high-density display.
    d.SetScreen(windowW * 2, windowH * 2);
  }
  void Send(const SDL_Event& e) { pump->Handle(d.world(), e); }
  SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // Motion and button data are different members of SDL's event union, so only the one that
    // matches the type may be filled.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window, 0 to 1 with y downwards, not in window
  // points as for the mouse.
  SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }

  int windowW = 0, windowH = 0;
  HeadlessDriver d{1, 540, 960};
  std::optional<SdlEventPump> pump;
};

}  // namespace

TEST_F(PumpFixture, MouseIsThePointerWithTheOriginAtTheBottomLeft) {
  Input& in = d.world().input();
  const float H = static_cast<float>(windowH * 2);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  d.Step();
  EXPECT_TRUE(in.GetMouseButtonDown());
  // The pointer lands on the centre of the window point: (10 + 0.5) * 2 = 21 across, and (20 +
  // 0.5) * 2 = 41 down from the top, which is H - 41 from the bottom.
  EXPECT_NEAR(in.mousePosition().x, 21.0f, 1e-4f);
  EXPECT_NEAR(in.mousePosition().y, H - 41.0f, 1e-4f);
  Send(Mouse(SDL_MOUSEMOTION, 5, windowH - 1));
  d.Step();
  EXPECT_TRUE(in.GetMouseButton());
  EXPECT_NEAR(in.mousePosition().y, 1.0f, 1e-4f) << "the bottom row of the window is near y = 0";
  // What SDL makes up from a touch is not a second pointer.
  Send(Mouse(SDL_MOUSEBUTTONUP, 100, 100, SDL_TOUCH_MOUSEID));
  d.Step();
  // Had the release made from a touch counted, the button would be up by now.
  EXPECT_TRUE(in.GetMouseButton());
  Send(Mouse(SDL_MOUSEBUTTONUP, 5, windowH - 1));
  d.Step();
  EXPECT_TRUE(in.GetMouseButtonUp());
}

TEST_F(PumpFixture, TheFirstFingerIsThePointerAndOthersAreIgnored) {
  Input& in = d.world().input();
  Send(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
  Send(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));
  d.Step();
  EXPECT_TRUE(in.GetMouseButtonDown());
  EXPECT_NEAR(in.mousePosition().x, 0.25f * windowW * 2, 1e-3f);
  // Measured from the bottom, 0.75 down the window is 1 - 0.75 = 0.25 up. The second finger went
  // down in the same frame and must not move the pointer to its own place.
  EXPECT_NEAR(in.mousePosition().y, 0.25f * windowH * 2, 1e-3f);
  // Lifting the ignored finger must not release the button the first one holds.
  Send(Finger(SDL_FINGERUP, 8, 0.9f, 0.1f));
  Send(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  d.Step();
  EXPECT_TRUE(in.GetMouseButton());
  EXPECT_NEAR(in.mousePosition().y, 0.5f * windowH * 2, 1e-3f);
  Send(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  d.Step();
  EXPECT_TRUE(in.GetMouseButtonUp());
}

TEST_F(PumpFixture, KeysQuitAndPause) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_d;
  Send(key);
  d.Step();
  EXPECT_TRUE(d.world().input().GetKeyDown(Key::D));
  key.key.repeat = 1;
  Send(key);  // auto-repeat is not a new press
  // GetKeyDown holds only for the frame of the press, so a repeat taken as a new press would show
  // here, while GetKey stays true as no key-up was sent.
  d.Step();
  EXPECT_FALSE(d.world().input().GetKeyDown(Key::D));
  EXPECT_TRUE(d.world().input().GetKey(Key::D));

  EXPECT_FALSE(pump->paused());
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(pump->paused());
  Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(pump->paused());
  Send(Window(SDL_WINDOWEVENT_SIZE_CHANGED));
  EXPECT_TRUE(pump->resized());
  EXPECT_FALSE(pump->quit());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Send(quit);
  EXPECT_TRUE(pump->quit());
}

TEST_F(PumpFixture, WithoutLiveInputOnlyTheWindowsOwnEventsCount) {
  // A replay feeds the world itself: the mouse, fingers and keys must not join in.
  pump->SetLiveInput(false);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_d;
  // One event of each live kind, each of which would leave a trace in the checks below: a held
  // button, a moved pointer or a held key.
  for (const SDL_Event& e : {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Mouse(SDL_MOUSEMOTION, 20, 20),
                             Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), key})
    Send(e);
  d.Step();
  EXPECT_FALSE(d.world().input().GetMouseButton(0));
  EXPECT_EQ(d.world().input().mousePosition(), Vec2(0, 0));
  EXPECT_FALSE(d.world().input().GetKey(Key::D));
  // Focus and quit belong to the window and not to the player's input, so they still get through
  // during a replay.
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(pump->paused());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Send(quit);
  EXPECT_TRUE(pump->quit());
}
