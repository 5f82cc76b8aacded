// Clip events fire their actions exactly once each time playback passes their
// time, whatever the frame lengths, time scale or playback speed.
#include "animation_fixture.h"

#include "engine/log/log.h"

#include <cmath>

namespace test {
namespace {

class EventProbe : public Component {
  ENGINE_COMPONENT(EventProbe)
 public:
  std::vector<int> received;
  void Hit(int value) { received.push_back(value); }
};

class ClipEvents : public AnimationFixture {
 protected:
  int fired = 0;
  std::shared_ptr<AnimationClip> clip;

  // A one-second clip with one event; every firing is counted.
  void Make(float eventTime, bool loop, const std::string& function = {}) {
    clip = SlideClip("Bone", 0.0f, 1.0f, 1.0f, loop);
    ClipEvent e;
    e.time = eventTime;
    e.function = function;
    e.argument = 42;
    e.actions.AddListener([this] { ++fired; });
    clip->events.push_back(e);
    clip->Finalize(1.0f);
    clips["clip"] = clip;
    Animate(R"({"type": "AnimatorController", "layers": [{"states": [{"name": "S", "clip": "clip"}]}]})");
  }
};

struct Segment {
  float frame, timeScale;
  int frames;
};
struct Pattern {
  const char* name;
  float eventTime;
  float speed;
  std::vector<Segment> segments;
};

class EventPasses : public ClipEvents, public ::testing::WithParamInterface<Pattern> {};

TEST_P(EventPasses, LoopingEventFiresOncePerPass) {
  const Pattern& p = GetParam();
  Make(p.eventTime, true);
  animator->speed = p.speed;
  double played = 0.0;
  for (const Segment& s : p.segments) {
    driver.time().SetTimeScale(s.timeScale);
    for (int i = 0; i < s.frames; ++i) {
      driver.Step(s.frame);
      played += static_cast<double>(driver.time().deltaTime()) * p.speed;
    }
  }
  // Passes through the event time in `played` seconds from the clip's start.
  const int expected = played < p.eventTime ? 0 : static_cast<int>(std::floor(played - p.eventTime + 1e-9)) + 1;
  EXPECT_EQ(fired, expected) << "played " << played << " s";
}

INSTANTIATE_TEST_SUITE_P(
    FrameLengthsAndTimeScales, EventPasses,
    ::testing::Values(Pattern{"steady", 0.25f, 1.0f, {{1.0f / 60.0f, 1.0f, 300}}},
                      // the throw's slow motion, then back to full speed
                      Pattern{"slowMotion", 0.25f, 1.0f, {{1.0f / 30.0f, 0.2f, 200}, {1.0f / 60.0f, 1.0f, 100}}},
                      Pattern{"fastThenSlow", 0.7f, 1.0f, {{1.0f / 60.0f, 3.0f, 90}, {0.1f, 0.5f, 30}}},
                      // frames longer than the gap between passes
                      Pattern{"longFrames", 0.5f, 1.0f, {{0.3f, 1.0f, 20}}},
                      Pattern{"paused", 0.25f, 1.0f, {{1.0f / 60.0f, 0.0f, 60}, {1.0f / 60.0f, 1.0f, 10}}},
                      Pattern{"animatorAtDoubleSpeed", 0.9f, 2.0f, {{1.0f / 60.0f, 1.0f, 200}}},
                      Pattern{"eventAtTheStart", 0.0f, 1.0f, {{1.0f / 60.0f, 1.0f, 150}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ClipEvents, OneShotClipFiresOnceAndNotWhileItHoldsItsEnd) {
  Make(1.0f, false);  // the event sits on the last frame
  driver.StepSeconds(3.0f);
  EXPECT_EQ(fired, 1);
  animator->Play("S");  // playing it again is a new pass
  driver.StepSeconds(1.5f);
  EXPECT_EQ(fired, 2);
}

TEST_F(ClipEvents, NamedFunctionReachesComponentsOnTheAnimatedObjectWithItsArgument) {
  MethodRegistry::Add<EventProbe>("Hit", &EventProbe::Hit);
  auto* probe = figure->AddComponent<EventProbe>();
  auto* elsewhere = world.CreateObject("Elsewhere")->AddComponent<EventProbe>();
  Make(0.5f, true, "Hit");
  // A per-object binding runs too (content binds receivers that live elsewhere).
  int bound = 0;
  animator->eventBindings.push_back({"Hit", {}});
  animator->eventBindings.back().actions.AddListener([&] { ++bound; });
  driver.StepSeconds(0.6f);
  EXPECT_EQ(probe->received, std::vector<int>{42});
  EXPECT_TRUE(elsewhere->received.empty());
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(fired, 1);
  probe->SetEnabled(false);  // a switched-off receiver is skipped
  driver.StepSeconds(1.0f);
  EXPECT_EQ(probe->received.size(), 1u);
  EXPECT_EQ(bound, 2);
}

TEST_F(ClipEvents, EventWithNoReceiverIsReportedOnce) {
  log::Capture capture;
  Make(0.1f, true, "NobodyListens");
  clip->events[0].actions.RemoveAllListeners();
  driver.StepSeconds(2.5f);
  int lines = 0;
  for (const auto& l : capture.Lines()) lines += l.find("NobodyListens") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(ClipEvents, HandlerThatSwitchesTheAnimatorOffStopsThePassCleanly) {
  Make(0.25f, true);
  clip->events[0].actions.AddListener([this] { animator->SetEnabled(false); });
  driver.StepSeconds(2.0f);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(animator->enabled());
}

}  // namespace
}  // namespace test
