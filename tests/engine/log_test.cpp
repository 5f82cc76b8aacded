/*
 * Checks that log captures record lines independently of each other, of the console level and of
 * other threads, and that the guard helpers log a warning only when they refuse a value. Each
 * capture is an object on the stack that collects lines from its construction to its destruction,
 * so a test opens one first, writes lines and then reads them back.
 */
#include "engine/debug/guard.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

TEST(Log, CapturesSeeEveryLineWhileAlive) {
  engine::log::Capture outer;
  {
    engine::log::Capture inner;
    engine::log::Debug("Haptic is {}", "On");
    EXPECT_TRUE(inner.Contains("Haptic is On"));
  }
  engine::log::Warn("after");
  // The inner capture did not take its line away from the outer one, which holds both in writing
  // order.
  EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"Haptic is On", "after"}));
  EXPECT_EQ(outer.Entries()[1].level, engine::log::Level::Warn);
  outer.Clear();
  EXPECT_TRUE(outer.Lines().empty());
}

TEST(Log, CapturesSeeEveryLevelWhateverTheConsoleLevel) {
  engine::log::Capture capture;
  const engine::log::Level was = engine::log::ConsoleLevel();
  engine::log::SetConsoleLevel(engine::log::Level::Error);
  engine::log::Debug("d");
  engine::log::Info("i");
  engine::log::Warn("w");
  engine::log::Error("e");
  // Put back before the checks, because a failing ASSERT returns from the test early and would
  // leave the console at Error for later tests.
  engine::log::SetConsoleLevel(was);
  const auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].level, engine::log::Level::Debug);
  EXPECT_EQ(entries[1].level, engine::log::Level::Info);
  EXPECT_EQ(entries[3].level, engine::log::Level::Error);
}

// Lines written from several threads while other captures come and go: the one
// alive throughout sees each line once, whole.
TEST(Log, CapturesAreSafeAcrossThreads) {
  constexpr int kWriters = 4, kLines = 200;
  engine::log::Capture all;
  std::atomic<bool> writing{true};
  // Keeps adding and removing captures while the writers log, so the set of live captures changes
  // under them.
  std::thread churn([&] {
    while (writing) {
      engine::log::Capture brief;
      (void)brief.Lines();
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([w] {
      for (int i = 0; i < kLines; ++i) engine::log::Debug("writer {} line {}", w, i);
    });
  for (auto& t : writers) t.join();
  // Cleared only after the writers are joined, so captures come and go during all of the writing;
  // churn would loop forever without it.
  writing = false;
  churn.join();
  const auto lines = all.Lines();
  // 4 writers times 200 lines gives 800; a lost or doubled line would change the count.
  EXPECT_EQ(lines.size(), static_cast<size_t>(kWriters * kLines));
  for (int w = 0; w < kWriters; ++w) EXPECT_TRUE(all.Contains(fmt::format("writer {} line {}", w, kLines - 1)));
}

// The guard's line names the bad value as it was, before the fallback replaced it.
TEST(Guard, RefusalsWriteOneWarningAndLeaveTheFallbackInPlace) {
  engine::log::Capture capture;
  float landing = -2.0f;
  EXPECT_FALSE(engine::debug::Replace(landing, landing > 0.0f, 10.0f, "Tip on '{}': landing {} is not positive; using 10",
                                      "tip", landing));
  EXPECT_EQ(landing, 10.0f);
  // landing is 10 by now, so the condition holds, the fallback of 1 is ignored and nothing is
  // logged.
  EXPECT_TRUE(engine::debug::Replace(landing, landing > 0.0f, 1.0f, "never written"));
  EXPECT_EQ(landing, 10.0f);
  EXPECT_FALSE(engine::debug::Accept(false, "mass {} refused; keeping {}", 0, 1));
  EXPECT_TRUE(engine::debug::Accept(true, "never written"));
  const auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "Tip on 'tip': landing -2 is not positive; using 10");
  EXPECT_EQ(entries[0].level, engine::log::Level::Warn);
  EXPECT_EQ(entries[1].text, "mass 0 refused; keeping 1");
}
