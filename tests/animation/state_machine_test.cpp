// Parameter-driven transitions: triggers are used once, bools hold, exit times
// and cross-fades, blends by a float, speed by a parameter, controller swaps.
#include "animation_fixture.h"

#include "engine/log/log.h"

namespace test {
namespace {

// Drives an Animator through one controller description and checks which state it is in and where
// its bone ends up. Each test gets a fresh fixture whose SetUp fills the clip table and then calls
// Animate on this JSON. Tests set parameters or call Play, step the driver so that transitions are
// evaluated, then read IsInState and X(). The idle, run and throw poses sit at x = 0, 1 and 2, so
// X() shows what is really being played as well as what the state machine reports. The last tests
// hand the running animator another controller, good or broken.
constexpr const char* kMachine = R"({
  "type": "AnimatorController",
  "parameters": [
    {"name": "Moving", "type": "bool"},
    {"name": "Throw", "type": "trigger"},
    {"name": "Blend", "type": "float"},
    {"name": "Speed", "type": "float", "default": 1}
  ],
  "layers": [{
    "name": "Base", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": "idle"},
      {"name": "Run", "clip": "run"},
      {"name": "Throw", "clip": "throw"},
      {"name": "Gait", "blendParameter": "Blend", "blend": [
        {"clip": "at0", "threshold": 0}, {"clip": "at4", "threshold": 4}, {"clip": "at2", "threshold": 2}]},
      {"name": "Drive", "clip": "drive", "speedParameter": "Speed"}
    ],
    "transitions": [
      {"from": "*", "to": "Throw", "conditions": [{"parameter": "Throw"}], "duration": 0},
      {"from": "Throw", "to": "Idle", "exitTime": 1, "duration": 0},
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Moving", "mode": "if"}], "duration": 0},
      {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Moving", "mode": "ifNot"}], "duration": 0.2}
    ]
  }]
})";

class StateMachine : public AnimationFixture {
 protected:
  // The clips go in under the names the JSON uses before Animate is called. Each "at" clip poses
  // the bone at x equal to its blend threshold, so a correct blend gives X() equal to the
  // parameter itself.
  void SetUp() override {
    clips["idle"] = PoseClip("Bone", {0, 0, 0});
    clips["run"] = PoseClip("Bone", {1, 0, 0});
    clips["throw"] = PoseClip("Bone", {2, 0, 0}, 0.0f, 0.5f, false);
    clips["at0"] = PoseClip("Bone", {0, 0, 0});
    clips["at2"] = PoseClip("Bone", {2, 0, 0});
    clips["at4"] = PoseClip("Bone", {4, 0, 0});
    clips["drive"] = SlideClip("Bone", 0.0f, 10.0f, 10.0f, false);
    Animate(kMachine);
  }
};

TEST_F(StateMachine, TriggerIsTakenOnceAndUsedUp) {
  driver.Step();
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->SetTrigger("Throw");
  driver.Step();
  EXPECT_TRUE(animator->IsInState("Throw"));
  // The transition has duration 0, so the pose is fully the throw's on the very frame that takes
  // the trigger, with no mixture of idle.
  EXPECT_FLOAT_EQ(X(), 2.0f);
  EXPECT_FALSE(animator->IsTriggerSet("Throw"));
  // The throw plays out once and hands back to idle, never re-entering.
  ASSERT_TRUE(driver.StepUntil([&] { return animator->IsInState("Idle"); }, 1.0f));
  // The "*" transition also applies from Idle, so a trigger left set would start another throw
  // within this second.
  for (int i = 0; i < 60; ++i) {
    driver.Step();
    ASSERT_TRUE(animator->IsInState("Idle"));
  }
}

TEST_F(StateMachine, TriggerWithNoTransitionYetWaitsToBeTaken) {
  // Set while the animator is off (the whip fires "Return" as it switches its
  // animator back on): still set, taken on the first frame back.
  driver.Step();
  // While it is off, the animator still accepts parameter changes but evaluates no transitions, so
  // nothing uses the trigger up.
  animator->SetEnabled(false);
  animator->SetTrigger("Throw");
  driver.StepFrames(5);
  EXPECT_TRUE(animator->IsTriggerSet("Throw"));
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->SetEnabled(true);
  driver.Step();
  EXPECT_TRUE(animator->IsInState("Throw"));
  EXPECT_FALSE(animator->IsTriggerSet("Throw"));
}

TEST_F(StateMachine, BoolHoldsItsStateUntilCleared) {
  animator->SetBool("Moving", true);
  // Two seconds in Run: unlike the trigger, the bool is not cleared by the transition that reads
  // it, and Run's only way back to Idle needs it false.
  for (int i = 0; i < 120; ++i) {
    driver.Step();
    ASSERT_TRUE(animator->IsInState("Run"));
  }
  EXPECT_TRUE(animator->GetBool("Moving"));
  EXPECT_FLOAT_EQ(X(), 1.0f);
  animator->SetBool("Moving", false);
  // This frame only starts the fade. The 0.2 s last 12 frames of 1/60 s, so six more give 6/12,
  // and X is halfway from run's 1 to idle's 0.
  driver.Step();
  EXPECT_TRUE(animator->IsInTransition());
  // 0.2 s cross-fade: halfway after six more frames.
  driver.StepFrames(6);
  EXPECT_NEAR(X(), 0.5f, 1e-3f);
  // Only 0.1 s of the fade is left, so this steps well past its end.
  driver.StepSeconds(0.2f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_FLOAT_EQ(X(), 0.0f);
}

TEST_F(StateMachine, BlendPicksNeighbouringMotionsByTheFloat) {
  // No transition leads to Gait, so Play is the way in. The only one that can leave it needs the
  // Throw trigger, so the state holds for every case.
  animator->Play("Gait");
  struct Case {
    float blend, x;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3.5f, 3.5f}, {4, 4}, {-3, 0}, {9, 4}};
  // At 3.5 the neighbours are 2 and 4, mixed a quarter to three quarters: 0.25 * 2 + 0.75 * 4 =
  // 3.5. The controller lists its thresholds as 0, 4, 2, so neighbours must be found by value and
  // not by place in the list. Values outside the range, -3 and 9, hold the end motions at 0 and 4.
  for (const Case& c : cases) {
    animator->SetFloat("Blend", c.blend);
    driver.Step();
    EXPECT_NEAR(X(), c.x, 1e-5f) << "Blend " << c.blend;
  }
}

TEST_F(StateMachine, SpeedParameterScalesPlayback) {
  animator->Play("Drive");
  animator->SetFloat("Speed", 2.5f);
  // The clip slides one unit per second, so a second at speed 2.5 reaches 2.5, far short of the
  // clip's end at 10.
  driver.StepFrames(60);  // one second
  EXPECT_NEAR(X(), 2.5f, 1e-3f);
  // 0 * 2.5 = 0, so the bone must stay where the first second left it, although the Speed
  // parameter still says 2.5.
  animator->speed = 0.0f;  // the animator's own speed multiplies on top
  driver.StepFrames(60);
  EXPECT_NEAR(X(), 2.5f, 1e-3f);
}

TEST_F(StateMachine, SwappedControllerKeepsParametersAndLayerWeightsByNameAndStartsOver) {
  animator->SetBool("Moving", true);
  animator->SetLayerWeight(0, 0.25f);
  animator->SetFloat("Blend", 3.0f);
  driver.Step();
  ASSERT_TRUE(animator->IsInState("Run"));
  clips["other"] = PoseClip("Bone", {7, 0, 0});
  // The new controller has a layer called "Base" like the old one, which is what lets the weight
  // carry over. "Moving" keeps both name and type, while "Blend" turns from float to int.
  animator->SetController(Controller(R"({"type": "AnimatorController",
    "parameters": [{"name": "Moving", "type": "bool"}, {"name": "Blend", "type": "int"}],
    "layers": [{"name": "Base", "states": [{"name": "Rest", "clip": "idle"}, {"name": "Walk", "clip": "other"}],
      "transitions": [{"from": "Rest", "to": "Walk", "conditions": [{"parameter": "Moving"}], "duration": 0}]}]})"));
  EXPECT_TRUE(animator->GetBool("Moving"));
  EXPECT_EQ(animator->GetInteger("Blend"), 0);  // same name, other type: not carried
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 0.25f);
  // Full weight again, so that the pose check below sees the Walk clip alone.
  animator->SetLayerWeight(0, 1.0f);
  // Rest is the starting state, and the carried-over "Moving" takes it to Walk within this one
  // frame. Had the bool been lost, the animator would stay in Rest at x = 0.
  driver.Step();
  EXPECT_TRUE(animator->IsInState("Walk"));
  EXPECT_FLOAT_EQ(X(), 7.0f);
}

TEST_F(StateMachine, UnknownParametersAreReportedOnceAndIgnored) {
  log::Capture capture;
  for (int i = 0; i < 3; ++i) {
    animator->SetBool("Nope", true);
    animator->SetFloat("Moving", 1.0f);  // a bool, not a float
  }
  // A NaN is refused too: Blend still reads its default of 0 afterwards.
  animator->SetFloat("Blend", std::nanf(""));
  int lines = 0;
  for (const auto& l : capture.Lines()) lines += l.find("Nope") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(capture.Contains("parameter 'Moving' is of another type"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Blend"), 0.0f);
  // Had the mistyped SetFloat reached the bool "Moving", this frame would go to Run.
  driver.Step();
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(StateMachine, ControllerThatDoesNotHoldTogetherIsRefusedAndTheOldOneKept) {
  auto broken = std::make_shared<AnimatorController>();
  broken->layers.resize(1);  // a layer with no states
  log::Capture capture;
  animator->SetController(broken);
  EXPECT_TRUE(capture.Contains("has no states"));
  driver.Step();
  EXPECT_TRUE(animator->IsInState("Idle"));

  // Built in code, a blend may hold a motion with no clip: refused, not played.
  auto clipless = std::make_shared<AnimatorController>();
  clipless->parameters.push_back({"Blend", AnimatorParameterType::Float});
  clipless->layers.resize(1);
  AnimatorState walk;
  walk.name = "Walk";
  // An index into the controller's parameters, here the "Blend" pushed just above.
  walk.blendParameter = 0;
  walk.blend = {{clips.begin()->second, 0.0f}, {nullptr, 1.0f}};
  clipless->layers[0].states.push_back(walk);
  animator->SetController(clipless);
  EXPECT_TRUE(capture.Contains("state 'Walk' blends a motion that has no clip"));
  // At 1 the blend would rest entirely on the motion without a clip, so a controller accepted by
  // mistake would have to play it on the next frame.
  animator->SetFloat("Blend", 1.0f);
  driver.Step();
  EXPECT_TRUE(animator->IsInState("Idle"));
}

}  // namespace
}  // namespace test
