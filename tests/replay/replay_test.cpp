/*
 * Follows recorded input from the moment it is fed to the moment it is played back. A tape hung on
 * the input stamps events with a frame number, a replay carries such events through text and back,
 * and a player feeds them into a second headless driver. The frame number ties the parts together:
 * it counts the steps already run, so an event belongs to the step that comes after it. The text
 * tests share one sample replay, which is first compared field by field after a round trip and
 * then damaged in one place at a time.
 */
#include "engine/app/headless_driver.h"
#include "engine/input/input_tape.h"
#include "game/replay/replay.h"
#include "game/replay/replay_player.h"
#include "game/replay/session_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::InputEvent;
using engine::InputEventType;

namespace {

// Every kind of event, at awkward positions (floats without a short decimal).
game::Replay SampleReplay() {
  // The damage test searches the text of this replay for fragments such as "frames":500 and "12 kd
  // 3", so a value changed here must be changed there too.
  game::Replay r;
  r.version = "9.9.9";
  r.seed = 12345678901234ull;
  r.screenWidth = 720;
  r.screenHeight = 1280;
  // The tuning is JSON text stored as a string inside the outer JSON, so its quotes, backslash and
  // line break must survive a second round of escaping.
  r.tuning = std::string("{\"coins\": 3,\n \"name\": \"q\\\"uote\"}");
  r.startSave = {{"level", 4}, {"coins", -7}, {"weird key \"x\"", 2147483647}};
  r.testerScript = "SetLevel 3";
  r.autoplay = true;
  r.pilotSkill = 0.3f;
  r.levels = 3;
  r.frames = 500;
  // Frames may repeat but must not go down, and none lies past the 500 frames above; the reader
  // refuses text that breaks either rule.
  r.events = {{0, InputEventType::PointerDown, {0.1f, 959.999f}},
              {0, InputEventType::PointerMove, {1.0f / 3.0f, 2.0e-7f}},
              {12, InputEventType::PointerUp, {-5.5f, 1e6f}},
              {12, InputEventType::KeyDown, {0, 0}, 3},
              {13, InputEventType::KeyUp, {0, 0}, 3},
              {40, InputEventType::AppPause},
              {40, InputEventType::AppResume}};
  return r;
}

}  // namespace

TEST(InputTape, RecordsWhatTheInputIsFedWithTheFrameThatReadsIt) {
  engine::HeadlessDriver d;
  engine::InputTape tape;
  d.input().SetTape(&tape);
  d.Press({10, 20});
  d.Step();
  d.Step();
  d.Move({30, 40});
  d.Key(engine::Key::D, true);
  d.Step();
  // Three steps have run by now, so the release below is stamped with frame 3 although no fourth
  // step follows.
  d.world().NotifyApplicationPause(true);
  d.Release();
  ASSERT_EQ(tape.events().size(), 5u);
  EXPECT_EQ(tape.events()[0].frame, 0u);
  EXPECT_EQ(tape.events()[0].type, InputEventType::PointerDown);
  EXPECT_EQ(tape.events()[1].frame, 2u);
  EXPECT_EQ(tape.events()[1].position, engine::Vec2(30, 40));
  EXPECT_EQ(tape.events()[2].type, InputEventType::KeyDown);
  EXPECT_EQ(tape.events()[2].key, static_cast<int>(engine::Key::D));
  EXPECT_EQ(tape.events()[3].type, InputEventType::AppPause);
  EXPECT_EQ(tape.events()[4].frame, 3u);
  // Release is given no position; the tape fills in the last one the pointer had.
  EXPECT_EQ(tape.events()[4].position, engine::Vec2(30, 40));
}

TEST(InputTape, PastItsCapTheWholeRecordingIsDroppedNotItsTail) {
  engine::InputTape tape(3);
  for (int i = 0; i < 3; ++i) tape.Add({static_cast<uint32_t>(i), InputEventType::PointerMove});
  EXPECT_FALSE(tape.overflowed());
  tape.Add({3, InputEventType::PointerMove});
  // One more add after the overflow: the emptied tape must stay empty and not start again in the
  // middle of a session.
  tape.Add({4, InputEventType::PointerMove});
  EXPECT_TRUE(tape.overflowed());
  EXPECT_TRUE(tape.events().empty());
}

TEST(ReplayFile, TextReadsBackAsTheSameReplayBitForBit) {
  const game::Replay r = SampleReplay();
  game::Replay back;
  std::string error;
  ASSERT_TRUE(game::ReplayFromText(game::ReplayToText(r), &back, &error)) << error;
  EXPECT_EQ(back.version, r.version);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.screenWidth, 720);
  EXPECT_EQ(back.screenHeight, 1280);
  EXPECT_EQ(back.tuning, r.tuning);
  EXPECT_EQ(back.startSave, r.startSave);
  EXPECT_EQ(back.testerScript, r.testerScript);
  EXPECT_TRUE(back.autoplay);
  EXPECT_EQ(back.pilotSkill, r.pilotSkill);
  EXPECT_EQ(back.levels, 3);
  EXPECT_EQ(back.frames, 500u);
  ASSERT_EQ(back.events.size(), r.events.size());
  for (size_t i = 0; i < r.events.size(); ++i) {
    EXPECT_EQ(back.events[i].frame, r.events[i].frame) << i;
    EXPECT_EQ(back.events[i].type, r.events[i].type) << i;
    // Exactly the same floats: a replay fed rounded positions drifts.
    EXPECT_EQ(back.events[i].position.x, r.events[i].position.x) << i;
    EXPECT_EQ(back.events[i].position.y, r.events[i].position.y) << i;
    EXPECT_EQ(back.events[i].key, r.events[i].key) << i;
  }
  // The second read goes into the same object, which still holds the first tuning, so this also
  // checks that reading clears a field the text leaves out.
  game::Replay noTuning = r;
  noTuning.tuning.reset();
  ASSERT_TRUE(game::ReplayFromText(game::ReplayToText(noTuning), &back, &error)) << error;
  EXPECT_FALSE(back.tuning.has_value());
}

TEST(ReplayFile, DamagedTextIsRefusedWithTheReason) {
  const std::string good = game::ReplayToText(SampleReplay());
  // Swaps the first match only. A fragment that is not found fails the test here, since the
  // undamaged text would be a valid replay and say nothing about the case.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    std::string reason;
  };
  // Each reason is a piece of the expected error, not the whole of it. For the order cases, frame
  // 2 comes after an event at frame 12, and frame 501 lies past the 500 recorded frames. The
  // damaged tuning opens an array that nothing closes, so parsing fails before any field is looked
  // at.
  const std::vector<Case> cases = {
      {"", "not JSON"},
      {good.substr(0, good.size() / 2), "not JSON"},
      {"[1, 2]", "not a replay"},
      {replaced("\"game\":\"pellomar\"", "\"game\":\"other\""), "not a replay of this game"},
      {replaced("\"format\":1", "\"format\":2"), "replay format 2"},
      {replaced("\"seed\":12345678901234", "\"seed\":\"x\""), "\"seed\" has the wrong type"},
      {replaced("\"frames\":500,", ""), "\"frames\" is missing"},
      {replaced("[720,1280]", "[720]"), "\"screen\""},
      {replaced("[720,1280]", "[720,0]"), "\"screen\""},
      {replaced("\"0 d ", "\"0 x "), "no event is called \"x\""},
      {replaced("\"0 d ", "\"0 d nan "), "a pointer event needs x and y"},
      {replaced("\"12 u -5.5 1000000\"", "\"12 u -5.5\""), "a pointer event needs x and y"},
      {replaced("\"12 kd 3\"", "\"12 kd 999\""), "a key event needs a key number"},
      {replaced("\"40 p\"", "\"40 p 1\""), "takes nothing after it"},
      {replaced("\"13 ku 3\"", "\"2 ku 3\""), "out of order"},
      {replaced("\"40 r\"", "\"501 r\""), "out of order"},
      {replaced("\"tuning\":\"", "\"tuning\":[\""), "not JSON"},
      {replaced("\"levels\":3", "\"levels\":-1"), "\"levels\" is negative"},
      {replaced("\"frames\":500", "\"frames\":-1"), "\"frames\" must be a whole number"},
      {replaced("\"seed\":12345678901234", "\"seed\":1.5"), "\"seed\" must be a whole number"},
  };
  for (const Case& c : cases) {
    game::Replay back;
    std::string error;
    EXPECT_FALSE(game::ReplayFromText(c.text, &back, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "expected \"" << c.reason << "\", got \"" << error << "\"";
  }
}

TEST(ReplayPlayer, FeedsEachFrameWhatItWasRecordedWith) {
  auto sample = [](engine::Input& in) { return std::make_pair(in.GetMouseButton(0), in.mousePosition()); };
  engine::HeadlessDriver recorded;
  game::SessionRecorder recorder(game::Replay{});
  recorder.Attach(recorded.world());
  std::vector<std::pair<bool, engine::Vec2>> seen;
  // Sampling after the step captures the input state that step ran with, which is what the
  // playback loop samples as well.
  auto step = [&] {
    recorded.Step();
    seen.push_back(sample(recorded.input()));
  };
  step();
  recorded.Press({100, 200});
  step();
  recorded.Move({150.25f, 220.5f});
  step();
  step();
  recorded.Release();
  step();
  recorder.Detach();

  game::Replay replay;
  std::string error;
  ASSERT_TRUE(recorder.Take(&replay, &error)) << error;
  EXPECT_EQ(replay.frames, 5u);
  engine::HeadlessDriver played;
  game::ReplayPlayer player(replay);
  std::vector<std::pair<bool, engine::Vec2>> replayed;
  // Feed has to come before Step, because a frame's events must be in the input when that frame
  // reads it.
  while (!player.Done(played.world())) {
    player.Feed(played.world());
    played.Step();
    replayed.push_back(sample(played.input()));
  }
  // Comparing whole vectors also checks the length: playback must stop after five frames,
  // including the two in which no event arrived.
  EXPECT_EQ(replayed, seen);
}
