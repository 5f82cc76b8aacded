// Analytics, progression and attribution land in the run's event log as JSON
// lines, flushed per event, readable back by tests and tools.
#include "engine/log/log.h"
#include "services/scoped_services.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using nlohmann::json;
using services::Services;

// The calls must stay in step with kExpected, entry for entry. Analytics takes levels as numbers
// and progression takes them as text, and the log keeps that difference.
void SendSomeEvents() {
  Services::GetProgression().Initialize();
  Services::GetAnalytics().LevelStarted(-1);
  Services::GetProgression().Start("-1");
  Services::GetAnalytics().CustomEvent("rw_retry", 0);
  Services::GetAnalytics().LevelFailed(-1);
  Services::GetProgression().Fail("-1");
  Services::GetAnalytics().LevelCompleted(10);
  Services::GetProgression().Complete("10");
  Services::GetAttribution().TrackEvent("p4rx8c");
}

const json kExpected = json::parse(R"([
  {"service": "progression", "event": "initialize"},
  {"service": "analytics", "event": "level_started", "level": -1},
  {"service": "progression", "event": "start", "level": "-1"},
  {"service": "analytics", "event": "custom", "name": "rw_retry", "level": 0},
  {"service": "analytics", "event": "level_failed", "level": -1},
  {"service": "progression", "event": "fail", "level": "-1"},
  {"service": "analytics", "event": "level_completed", "level": 10},
  {"service": "progression", "event": "complete", "level": "10"},
  {"service": "attribution", "event": "track", "token": "p4rx8c"}
])");

// Takes the events by value, so erasing the sequence number leaves the caller's list as it was.
// The number is checked separately, against the position in the file.
json WithoutSeq(std::vector<json> events) {
  json all = json::array();
  for (json& e : events) {
    e.erase("seq");
    all.push_back(e);
  }
  return all;
}

TEST(EventLog, EventsRoundTripInOrderAndAreOnDiskAtOnce) {
  services::ScopedServices scoped;
  SendSomeEvents();
  // Read while the log is still open: every event must already be flushed.
  std::vector<json> events = services::ReadEventLog(scoped.eventLogPath());
  ASSERT_EQ(events.size(), kExpected.size());
  // Numbering starts at 1 for a new log and rises by one per event, whichever service wrote it.
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i]["seq"], i + 1);
  EXPECT_EQ(WithoutSeq(events), kExpected);
}

TEST(EventLog, LaterRunsAppend) {
  services::ScopedServices scoped;
  Services::GetAnalytics().LevelStarted(1);
  // Opens the same file again as a later run would; if that emptied the file, the first event
  // would be missing below.
  scoped.Reopen();
  Services::GetAnalytics().LevelStarted(2);
  std::vector<json> events = services::ReadEventLog(scoped.eventLogPath());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["level"], 1);
  EXPECT_EQ(events[1]["level"], 2);
}

TEST(EventLog, HalfWrittenLineFromAKilledRunIsSkipped) {
  services::ScopedServices scoped;
  Services::GetAnalytics().LevelStarted(1);
  // Adds a torn line without a line break at its end, as a run stopped in the middle of writing
  // would leave it.
  std::ofstream(scoped.eventLogPath(), std::ios::app) << R"({"service": "analyt)";
  engine::log::Capture capture;
  std::vector<json> events = services::ReadEventLog(scoped.eventLogPath());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(capture.Contains("line 2 is not a JSON object"));
  // The next run starts on a line of its own: its first event is kept.
  scoped.Reopen();
  Services::GetAnalytics().LevelStarted(2);
  events = services::ReadEventLog(scoped.eventLogPath());
  // Joined to the torn text, the new event would be unreadable as well, and the count would stay
  // at one.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["level"], 2);
}

TEST(EventLog, WithoutAFileLinesStayInMemory) {
  // Made without a path, so the lines can be read back from the object alone.
  services::EventLog log;
  log.Write("analytics", "custom", {{"name", "store_tapped"}, {"level", 3}});
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(json::parse(log.Lines()[0])["name"], "store_tapped");
}

TEST(EventLog, ATextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  services::ScopedServices scoped;
  // The byte c3 opens a two-byte UTF-8 character that never gets its second byte. The JSON library
  // throws on such text by default when writing it out, so the log has to ask for replacement
  // instead.
  EXPECT_NO_THROW(Services::GetAnalytics().CustomEvent(std::string("caf\xc3"), 1));
  Services::GetAnalytics().LevelStarted(2);
  std::vector<json> events = services::ReadEventLog(scoped.eventLogPath());
  ASSERT_EQ(events.size(), 2u);
  // The bytes ef bf bd are U+FFFD, the replacement character, standing where the broken byte was.
  EXPECT_EQ(events[0]["name"], "caf\xef\xbf\xbd");
  EXPECT_EQ(events[1]["level"], 2);
}

}  // namespace
