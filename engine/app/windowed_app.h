#pragma once
// The SDL application loop: a portrait window (resizable), frames of real
// time through World::RunFrame, mouse and touch as the primary pointer (in
// pixels, origin bottom-left), keyboard keys, quitting, and a pause while the
// window is in the background (the loop stops stepping and picks up again
// without a jump in time; the time scale is left alone).
#include "engine/scene/world.h"

#include <functional>
#include <string>

namespace engine::app {

struct WindowOptions {
  std::string title = "Pellomar";
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool vsync = true;
  // Stop after this many frames (0: run until the window is closed).
  int frames = 0;
  // Write the last frame to this PNG (drawn offscreen, window hidden).
  std::string screenshotPath;
  // Frames of this many seconds instead of real time, so runs repeat.
  float fixedFrameSeconds = 0.0f;
  // With fixedFrameSeconds: as many fixed frames as real time calls for (a
  // few at most per picture), so play keeps to the clock on any display and
  // its frames still repeat; without it, one fixed frame per picture.
  bool keepToRealTime = false;
  // False: the window's mouse, touch, keys and focus changes do not reach the
  // world (a replay feeds its own); closing the window still ends the run.
  bool liveInput = true;
  // Called right before each frame runs; false ends the run (and writes the
  // screenshot, if one is asked for, of the frame before).
  std::function<bool(World&)> beforeFrame;
  // The world to step each frame, when the game swaps worlds (loading a scene).
  std::function<World*()> currentWorld;
};

// True in the browser: there RunWindowed returns once the window is up and the page's main loop
// runs the frames afterwards, on its own copy of the options. Whatever the frames use beyond the
// first world must then be owned through currentWorld or beforeFrame, and the caller must not
// close what they need when the call returns.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kFramesRunAfterReturn = true;
#else
inline constexpr bool kFramesRunAfterReturn = false;
#endif

// Returns 0 when the run ended normally (in the browser: when the frames have been handed to the
// page); 1 (with the reason logged) when no window or GL context could be made or the screenshot
// could not be written.
int RunWindowed(World& world, const WindowOptions& options);

// Writes what the world last drew to a PNG file.
bool SaveScreenshot(World& world, const std::string& path, std::string* error);

}  // namespace engine::app
