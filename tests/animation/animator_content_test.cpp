// An Animator authored in a template: its controller loads by resource path,
// copies share the controller but play on their own, and a bad path is one
// clear error.
#include "animation_fixture.h"

#include "engine/assets/template.h"

namespace test {
namespace {

// The argument is pasted into the JSON as it is, so callers must include the quotation marks:
// R"("Assets/X")" becomes "controller": "Assets/X".
std::string FigureTemplate(const std::string& controller) {
  return R"({"format": 1, "root": {"id": 1, "name": "Runner",
    "components": [{"type": "Animator", "fields": {"controller": )" +
         controller + R"(, "speed": 1.5}}],
    "children": [{"id": 2, "name": "Hips", "position": [0, 1, 0]}]}})";
}

TEST(AnimatorContent, TemplateCopiesShareTheControllerAndPlayOnTheirOwn) {
  RegisterAnimationComponents();
  LoadErrors errors;
  auto figure = Template::Parse(FigureTemplate(R"("Assets/Animations/Controllers/Player")"), "Runner.json",
                                "Assets/Runner", errors);
  // The message is evaluated only when the assertion fails, so front() is not called on an empty
  // list after a good parse.
  ASSERT_TRUE(figure) << errors.Lines().front();
  HeadlessDriver driver;
  GameObject* a = figure->Instantiate(driver.world());
  GameObject* b = figure->Instantiate(driver.world());
  auto* animA = a->GetComponent<Animator>();
  auto* animB = b->GetComponent<Animator>();
  ASSERT_TRUE(animA && animB);
  // Readable at once: enemies ask for their parameters in their first-run callbacks.
  EXPECT_TRUE(animA->HasParameter("Moving"));
  EXPECT_EQ(animA->layerCount(), 1);
  EXPECT_FLOAT_EQ(animA->speed, 1.5f);
  // Compares the asset handles themselves: both copies must refer to one loaded controller, not to
  // two equal ones.
  EXPECT_EQ(animA->controller.asset, animB->controller.asset);
  // Only the first copy gets the parameter. If play state were shared along with the controller,
  // the second would leave Idle too.
  animA->SetBool("Moving", true);
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(animA->IsInState("Run"));
  EXPECT_TRUE(animB->IsInState("Idle"));
  // The state names could differ while the bones stayed put, so the poses are compared as well.
  EXPECT_NE(a->transform().Find("Hips")->localPosition(), b->transform().Find("Hips")->localPosition());
}

TEST(AnimatorContent, ControllerPathThatDoesNotLoadRefusesTheTemplate) {
  RegisterAnimationComponents();
  LoadErrors errors;
  // The controller is resolved during Parse, so a bad path is refused before any object is
  // created.
  EXPECT_FALSE(Template::Parse(FigureTemplate(R"("Assets/Animations/Controllers/Nope")"), "Runner.json",
                               "Assets/Runner", errors));
  // Stops the test here if nothing was reported, because front() on an empty list is undefined.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.Lines().front().find("Animator.controller"), std::string::npos) << errors.Lines().front();
  EXPECT_NE(errors.Lines().front().find("missing animation controller"), std::string::npos) << errors.Lines().front();
}

TEST(AnimatorContent, EventBindingsRouteAClipEventToActionsInTheTemplate) {
  RegisterAnimationComponents();
  LoadErrors errors;
  // The binding's target 3 is the template id of Skewer. When the throw clip raises InvokeEvent,
  // the action calls SetActive(false) on that object.
  auto weapon = Template::Parse(R"({"format": 1, "root": {"id": 1, "name": "Weapon",
    "components": [{"type": "Animator", "fields": {"controller": "Assets/Animations/Controllers/Weapon",
      "eventBindings": [{"function": "InvokeEvent",
                         "actions": [{"target": 3, "method": "SetActive", "argument": false}]}]}}],
    "children": [{"id": 2, "name": "Pole"}, {"id": 3, "name": "Skewer"}]}})",
                                "Weapon.json", "Assets/Weapon", errors);
  ASSERT_TRUE(weapon) << errors.Lines().front();
  HeadlessDriver driver;
  GameObject* copy = weapon->Instantiate(driver.world());
  Transform* skewerBone = copy->transform().Find("Skewer");
  ASSERT_TRUE(skewerBone);
  GameObject* skewer = &skewerBone->gameObject();
  auto* animator = copy->GetComponent<Animator>();
  // Lets the controller run before the trigger is set. The two checks then fall 0.3 s and 0.8 s
  // after the trigger, so the release must lie between them.
  driver.StepSeconds(0.3f);
  animator->SetTrigger("Throw");
  driver.StepSeconds(0.3f);
  EXPECT_TRUE(skewer->activeSelf());  // not yet at the release
  driver.StepSeconds(0.5f);
  EXPECT_FALSE(skewer->activeSelf());  // the copy's own object, not the prototype's
}

}  // namespace
}  // namespace test
