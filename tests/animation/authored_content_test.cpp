// Every authored controller loads through the resource cache, every bone its
// clips move exists on the rig it is made for, and the parameters the game
// sets drive the states they are meant to.
#include "animation_fixture.h"

#include "engine/assets/resources.h"
#include "engine/log/log.h"

#include <functional>

namespace test {
namespace {

// Stands in for the game's receivers of clip events on the animated object.
class EventSink : public Component {
  ENGINE_COMPONENT(EventSink)
 public:
  // Counts rather than flags, so tests can tell one event from a repeated one.
  int shots = 0, relays = 0;
  void Shoot() { ++shots; }
  void InvokeEvent() { ++relays; }
};

void HumanoidRig(World& world, Transform& figure) { humanoid::BuildSkeleton(world, figure); }
std::function<void(World&, Transform&)> Children(std::vector<std::string> names) {
  // Captures the names by value because the returned function runs long after the argument is
  // gone. The objects become direct children of the figure, in the order given.
  return [names](World& world, Transform& figure) {
    for (const auto& n : names) world.CreateObject(n, &figure);
  };
}

struct Authored {
  const char* controller;
  std::function<void(World&, Transform&)> rig;
};

// Builds a fresh world for each controller in the list, with the rig and event receivers in place
// but no controller set, so the test can watch the loading itself.
class AuthoredControllers : public ::testing::TestWithParam<Authored> {
 protected:
  HeadlessDriver driver;
  World& world = driver.world();
  GameObject* figure = world.CreateObject("Figure");
  Animator* animator = nullptr;
  EventSink* sink = nullptr;

  void SetUp() override {
    RegisterAnimationComponents();
    // Clip events find their receiver by name, so both methods are registered before a controller
    // can raise them.
    MethodRegistry::Add<EventSink>("Shoot", &EventSink::Shoot);
    MethodRegistry::Add<EventSink>("InvokeEvent", &EventSink::InvokeEvent);
    GetParam().rig(world, figure->transform());
    sink = figure->AddComponent<EventSink>();
    animator = figure->AddComponent<Animator>();
  }
};

TEST_P(AuthoredControllers, LoadsBindsAndPlaysEveryParameterWithoutComplaint) {
  // Has to exist before SetController, so that messages from loading are caught along with those
  // from playing.
  log::Capture capture;
  animator->SetController(nullptr, std::string("Assets/Animations/Controllers/") + GetParam().controller);
  ASSERT_TRUE(animator->runtimeController()) << (capture.Lines().empty() ? "" : capture.Lines().front());
  const AnimatorController& c = *animator->runtimeController();
  driver.StepSeconds(0.5f);
  // Each parameter in turn, as the game would set it.
  for (const AnimatorParameter& p : c.parameters) {
    switch (p.type) {
      // Bools are left on, so later parameters are tried on top of earlier ones rather than from a
      // clean start.
      case AnimatorParameterType::Bool: animator->SetBool(p.name, true); break;
      case AnimatorParameterType::Trigger: animator->SetTrigger(p.name); break;
      case AnimatorParameterType::Float: animator->SetFloat(p.name, 2.0f); break;
      case AnimatorParameterType::Int: animator->SetInteger(p.name, 1); break;
    }
    driver.StepSeconds(1.5f);
  }
  // Gives full weight to layers that may start with less, so their clips are also applied to the
  // rig.
  for (int l = 0; l < animator->layerCount(); ++l) animator->SetLayerWeight(l, 1.0f);
  driver.StepSeconds(1.0f);
  // A single captured line fails the test, and the first one is shown as the reason.
  EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
}

INSTANTIATE_TEST_SUITE_P(
    Content, AuthoredControllers,
    ::testing::Values(Authored{"Player", HumanoidRig}, Authored{"Enemy", HumanoidRig},
                      Authored{"EnemyArmed", HumanoidRig}, Authored{"Robot", HumanoidRig},
                      Authored{"Kingpin", HumanoidRig}, Authored{"Figure", HumanoidRig},
                      Authored{"Weapon", Children({"Pole"})},
                      Authored{"Whip", Children({"Pivot0", "Pivot1", "Pivot2", "Pivot3", "Pivot4", "Pivot5",
                                                 "Pivot6", "Pivot7"})},
                      Authored{"Spring", Children({"Plate"})}, Authored{"Interactive", Children({"Panel"})},
                      Authored{"InteractiveOnPress", Children({"Panel"})},
                      Authored{"Traffic", Children({"Body"})}),
    [](const auto& p) { return std::string(p.param.controller); });

// The behaviours other parts of the game count on.
class AuthoredRig : public ::testing::Test {
 protected:
  HeadlessDriver driver;
  World& world = driver.world();
  GameObject* figure = world.CreateObject("Figure");
  Animator* animator = nullptr;
  EventSink* sink = nullptr;

  // Prepares the figure in the same order as the parameterised fixture: methods registered, rig
  // built, sink and animator added, and the controller last.
  void Load(const std::string& controller, const std::function<void(World&, Transform&)>& rig) {
    RegisterAnimationComponents();
    MethodRegistry::Add<EventSink>("Shoot", &EventSink::Shoot);
    MethodRegistry::Add<EventSink>("InvokeEvent", &EventSink::InvokeEvent);
    rig(world, figure->transform());
    sink = figure->AddComponent<EventSink>();
    animator = figure->AddComponent<Animator>();
    animator->SetController(nullptr, "Assets/Animations/Controllers/" + controller);
    ASSERT_TRUE(animator->runtimeController());
  }
  Transform* Bone(const char* path) const { return figure->transform().Find(path); }
};

// Named here because the whip test needs the full chain, though it measures only the last pivot.
const std::vector<std::string> kWhipPivots = {"Pivot0", "Pivot1", "Pivot2", "Pivot3",
                                              "Pivot4", "Pivot5", "Pivot6", "Pivot7"};

TEST_F(AuthoredRig, WeaponThrowReleasesExactlyOnceThenRests) {
  Load("Weapon", Children({"Pole"}));
  driver.StepSeconds(0.5f);
  animator->SetTrigger("Throw");
  // Leaves time well past the release, so a second event from a repeated clip would raise the
  // count above one.
  driver.StepSeconds(3.0f);
  EXPECT_EQ(sink->relays, 1);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AuthoredRig, PlayerRunsWhileMoving) {
  Load("Player", HumanoidRig);
  animator->SetBool("Moving", true);
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(animator->IsInState("Run"));
  animator->SetBool("Moving", false);
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AuthoredRig, RobotGaitsReadApartTheLeglessOnesLieLow) {
  Load("Robot", HumanoidRig);
  animator->SetBool("Move", true);
  float height[5];
  // Steps the blend through 0 to 4 while Move stays on, waiting 0.7 s each time so the pose can
  // follow before the hip height is read. Gaits 0 to 2 must stay above 0.85, and 3 and 4 below
  // 0.4.
  for (int blend = 0; blend <= 4; ++blend) {
    animator->SetFloat("RobotBlend", static_cast<float>(blend));
    driver.StepSeconds(0.7f);
    height[blend] = Bone("Hips")->localPosition().y;
  }
  EXPECT_GT(height[0], 0.9f);
  EXPECT_GT(height[1], 0.85f);
  EXPECT_GT(height[2], 0.85f);
  EXPECT_LT(height[3], 0.4f);
  EXPECT_LT(height[4], 0.4f);
}

TEST_F(AuthoredRig, ArmedEnemyShootsTwicePerLoopOfItsWalk) {
  Load("EnemyArmed", HumanoidRig);
  animator->SetBool("Move", true);
  driver.StepSeconds(4.6f);
  // Two shots per loop make four over two loops; 4.6 s must therefore hold two full loops' shots
  // and none from a third.
  EXPECT_EQ(sink->shots, 4);
}

TEST_F(AuthoredRig, ThrowerCarriesFromItsFirstRunAndAlternativeWinsOverWalking) {
  Load("Enemy", HumanoidRig);
  animator->SetTrigger("Carry");
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(animator->IsInState("CarryIdle"));
  // Both are set while the figure still carries, so the carrying walk has to come first, although
  // Alternative is already on.
  animator->SetBool("Alternative", true);
  animator->SetBool("Move", true);
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(animator->IsInState("CarryWalk"));
  driver.StepSeconds(1.5f);  // lets go after a stride, and the alternative takes over
  EXPECT_TRUE(animator->IsInState("Alternative"));
  // Move is still true, so dropping the alternative leads to Walk and not to an idle state.
  animator->SetBool("Alternative", false);
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(animator->IsInState("Walk"));
}

TEST_F(AuthoredRig, WhipReturnWhileCoiledIsUsedUpSoTheNextLashHolds) {
  Load("Whip", Children(kWhipPivots));
  // No lash is out yet. The trigger must be consumed all the same, or it would stay set and end
  // the next lash early.
  animator->SetTrigger("Return");
  driver.StepSeconds(0.3f);
  EXPECT_FALSE(animator->IsTriggerSet("Return"));
  animator->SetTrigger("Whip");
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(animator->IsInState("Lash"));
  EXPECT_GT(Bone("Pivot7")->localPosition().z, 2.5f);  // lashed out straight
  animator->SetTrigger("Return");
  // A Return given during a lash does bring the whip back, unlike the one used up earlier.
  driver.StepSeconds(1.0f);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AuthoredRig, KingpinThrowsFromCarryAndLowersItsArmsAfterTheLast) {
  Load("Kingpin", HumanoidRig);
  animator->SetTrigger("Carry");
  driver.StepSeconds(0.5f);
  EXPECT_TRUE(animator->IsInState("Carry"));
  // Throw alone returns to Carry, which the check after 1.5 s confirms; the later throw differs
  // only in having Carry set with it.
  animator->SetTrigger("Throw");
  driver.StepSeconds(0.3f);
  EXPECT_TRUE(animator->IsInState("Throw"));
  driver.StepSeconds(1.5f);
  EXPECT_TRUE(animator->IsInState("Carry"));  // holding the next one
  animator->SetTrigger("Throw");
  animator->SetTrigger("Carry");  // the last throw sets both
  driver.StepSeconds(2.0f);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AuthoredRig, TrafficDrivesAlongItsLaneAtItsSpeed) {
  Load("Traffic", Children({"Body"}));
  animator->SetFloat("Speed", 2.0f);
  driver.StepSeconds(1.0f);
  // Movement is expected on the figure itself, not on Body: speed 2 for one second gives z = 20,
  // which is 10 units per second for each unit of speed.
  EXPECT_NEAR(figure->transform().localPosition().z, 20.0f, 0.5f);
}

TEST_F(AuthoredRig, SpringPunchesOnExtendAndResetsAtOnce) {
  Load("Spring", Children({"Plate"}));
  animator->SetTrigger("Extend");
  driver.StepSeconds(0.1f);
  EXPECT_GT(Bone("Plate")->localPosition().z, 0.5f);
  animator->SetTrigger("Reset");
  // A single step is all the reset gets, so a transition that takes several frames would fail
  // here.
  driver.Step();
  EXPECT_TRUE(animator->IsInState("Retracted"));
}

TEST_F(AuthoredRig, InteractivePanelSinksOnActivation) {
  Load("Interactive", Children({"Panel"}));
  driver.StepSeconds(0.5f);
  // Half a second without a trigger must leave the panel exactly at its origin, which shows that
  // the later drop comes from Activation.
  EXPECT_EQ(Bone("Panel")->localPosition(), Vec3(0.0f));
  animator->SetTrigger("Activation");
  driver.StepSeconds(2.0f);
  EXPECT_LT(Bone("Panel")->localPosition().y, -2.0f);
}

}  // namespace
}  // namespace test
