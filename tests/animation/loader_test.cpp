// Content files: bad ones are refused with the file, the place and what was
// expected; every authored clip and controller loads and fits its rig.
#include "animation_fixture.h"

#include "engine/assets/resources.h"
#include "engine/log/log.h"

#include <filesystem>

namespace test {
namespace {

std::string ClipError(const std::string& text) {
  LoadErrors errors;
  EXPECT_FALSE(ParseAnimationClip(text, "Animations/Bad.json", errors)) << text;
  EXPECT_EQ(errors.size(), 1u);
  return errors.empty() ? std::string{} : errors.Lines().front();
}

std::string ControllerError(const std::string& text) {
  LoadErrors errors;
  auto clip = SlideClip("Bone", 0, 1, 1);
  const ClipResolver clips = [&](const std::string& path, LoadErrors& why) -> std::shared_ptr<const AnimationClip> {
    if (path == "ok") return clip;
    why.Add("Animations/" + path + ".json", "", "missing animation clip");
    return nullptr;
  };
  EXPECT_FALSE(ParseAnimatorController(text, "Animations/Bad.json", clips, errors)) << text;
  EXPECT_EQ(errors.size(), 1u);
  return errors.empty() ? std::string{} : errors.Lines().front();
}

TEST(AnimationFiles, BadClipsAreRefusedSayingWhereAndWhat) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {R"({"type": "AnimationClip", "curves": [)", "not valid JSON"},
      {R"({"type": "AnimatorController"})", "expected \"type\": \"AnimationClip\""},
      {R"({"type": "AnimationClip", "looping": true})", "unknown field \"looping\""},
      {R"({"type": "AnimationClip", "curves": [{"path": "Hips", "rotation": [[0, 1, 2]]}]})",
       "curves[0].rotation[0]: expected [time, x, y, z] in Euler degrees"},
      {R"({"type": "AnimationClip", "curves": [{"path": "Hips", "position": [[0, 1, "up", 0]]}]})",
       "curves[0].position[0][2]: expected a number"},
      {R"({"type": "AnimationClip", "curves": [{"path": "A"}, {"path": "A"}]})", "\"A\" repeats"},
      {R"({"type": "AnimationClip", "events": [{"time": 0.5}]})", "events[0]: expected a \"function\""},
      {R"({"type": "AnimationClip", "events": [{"time": -1, "function": "F"}]})", "events[0].time"},
      {R"({"type": "AnimationClip", "length": -2})", "length: expected a length"},
  };
  for (const Case& c : cases) {
    const std::string error = ClipError(c.text);
    EXPECT_NE(error.find("Animations/Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(AnimationFiles, BadControllersAreRefusedSayingWhereAndWhat) {
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {R"({"type": "AnimatorController", "layers": []})", "layers: expected at least one layer"},
      {R"({"type": "AnimatorController", "layers": [{"states": [{"name": "A", "clip": "missing"}]}]})",
       "layers[0].states[0].clip: cannot load clip 'missing': Animations/missing.json: missing animation clip"},
      {R"({"type": "AnimatorController", "layers": [{"states": [{"name": "A"}]}]})",
       "layers[0].states[0]: expected either a \"clip\" or a \"blend\""},
      {R"({"type": "AnimatorController", "layers": [{"states": [{"name": "A", "clip": "ok"}],
          "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
       "layers[0].transitions[0].to: expected a state of layer"},
      {R"({"type": "AnimatorController", "layers": [{"states": [{"name": "A", "clip": "ok"}],
          "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "Nope"}]}]}]})",
       "conditions[0].parameter: expected a declared parameter, \"Nope\""},
      {R"({"type": "AnimatorController", "layers": [{"states": [{"name": "A", "clip": "ok"}],
          "transitions": [{"from": "A", "to": "A"}]}]})",
       "transitions[0]: expected conditions or an \"exitTime\""},
      {R"({"type": "AnimatorController", "parameters": [{"name": "M", "type": "bool"}],
          "layers": [{"states": [{"name": "A", "blendParameter": "M", "blend": [{"clip": "ok", "threshold": 0}]}]}]})",
       "blendParameter: expected a float parameter"},
      {R"({"type": "AnimatorController", "parameters": [{"name": "T", "type": "trigger"}],
          "layers": [{"states": [{"name": "A", "clip": "ok"}],
          "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "T", "mode": "greater"}]}]}]})",
       "trigger 'T' can only be tested with \"if\""},
      {R"({"type": "AnimatorController", "parameters": [{"name": "S", "type": "colour"}], "layers": []})",
       "parameters[0].type: expected \"bool\", \"float\", \"int\" or \"trigger\""},
      {R"({"type": "AnimatorController", "layers": [{"weight": 2, "states": [{"name": "A", "clip": "ok"}]}]})",
       "layers[0].weight: expected a weight from 0 to 1"},
  };
  for (const Case& c : cases) {
    const std::string error = ControllerError(c.text);
    EXPECT_NE(error.find("Animations/Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(AnimationFiles, MissingControllerIsOneLoggedErrorAndTheAnimatorKeepsWhatItHad) {
  RegisterAnimationComponents();
  LoadErrors errors;
  EXPECT_FALSE(Resources::Load<AnimatorController>("Assets/Animations/DoesNotExist", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.Lines().front().find("missing animation controller"), std::string::npos);

  HeadlessDriver driver;
  auto* animator = driver.world().CreateObject("Figure")->AddComponent<Animator>();
  log::Capture capture;
  animator->SetController(nullptr, "Assets/Animations/DoesNotExist");
  driver.StepFrames(3);  // tried once, not every frame
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(animator->runtimeController(), nullptr);
}

}  // namespace
}  // namespace test
