#include "engine/log/log.h"

#include <gtest/gtest.h>

TEST(Log, CapturesSeeEveryLineWhileAlive) {
  engine::log::Capture outer;
  {
    engine::log::Capture inner;
    engine::log::Debug("Haptic is {}", "On");
    EXPECT_TRUE(inner.Contains("Haptic is On"));
  }
  engine::log::Warn("after");
  EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"Haptic is On", "after"}));
  EXPECT_EQ(outer.Entries()[1].level, engine::log::Level::Warn);
}
