// A controller that does not load is one logged error and the animator keeps
// what it had. Broken clip and controller files, each refused with the file,
// the place and what was expected, are in tests/assets/asset_file_test.cpp.
#include "animation_fixture.h"

#include "engine/assets/resources.h"
#include "engine/log/log.h"

#include <filesystem>

namespace test {
namespace {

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
