/*
 * Queues pointer and key events on a headless driver, then checks which input flags the next Step
 * shows. The down and up flags last a single step, while the held flag keeps its value until the
 * opposite event arrives.
 */
#include "engine/app/headless_driver.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PointerInput, PressHoldReleaseFlagsLastOneFrame) {
  HeadlessDriver d(1, 1080, 1920);
  Input& in = d.input();
  d.Press({100, 200});
  d.Step();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_EQ(in.mousePosition(), Vec2(100, 200));
  d.Move({300, 200});
  d.Step();
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_TRUE(in.GetMouseButton(0));
  EXPECT_EQ(in.mousePosition(), Vec2(300, 200));
  d.Release();
  d.Step();
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_FALSE(in.GetMouseButton(0));
  // A step without new events is what clears the up flag.
  d.Step();
  EXPECT_FALSE(in.GetMouseButtonUp(0));
  EXPECT_EQ(d.world().screen().width, 1080);
}

TEST(PointerInput, AQuickTapInsideOneFrameStillShowsBothEdges) {
  HeadlessDriver d;
  d.Press({10, 10});
  // Both events fall before the same Step, so held already reads false and only the two edge flags
  // reveal the tap.
  d.Release({10, 10});
  d.Step();
  EXPECT_TRUE(d.input().GetMouseButtonDown(0));
  EXPECT_TRUE(d.input().GetMouseButtonUp(0));
  EXPECT_FALSE(d.input().GetMouseButton(0));
}

TEST(KeyboardInput, KeyDownAndHeld) {
  HeadlessDriver d;
  d.Key(Key::D, true);
  d.Step();
  EXPECT_TRUE(d.input().GetKeyDown(Key::D));
  EXPECT_TRUE(d.input().GetKey(Key::D));
  d.Step();
  EXPECT_FALSE(d.input().GetKeyDown(Key::D));
  EXPECT_TRUE(d.input().GetKey(Key::D));
}
