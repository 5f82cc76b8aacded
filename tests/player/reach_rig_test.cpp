// The hand reach rigs on a humanoid figure: which hands reach, whether they
// turn, the grip layer switched with the grip, hints that follow their pivots.
#include "engine/animation/animation_loader.h"
#include "engine/animation/animator.h"
#include "engine/animation/humanoid_rig.h"
#include "engine/app/headless_driver.h"
#include "game/player/enemy_ik_controller.h"
#include "game/player/ik_components.h"
#include "game/player/ik_controller.h"
#include "game/player/player_ik_controller.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::IKController;

// Arms held slightly bent in front, so "the animation's hand" is distinct from
// any grip; layer 1 is the grip layer with the IK pass.
constexpr const char* kFigure = R"({
  "type": "AnimatorController",
  "layers": [
    {"name": "Base", "ikPass": true, "states": [{"name": "Idle", "clip": "idle"}]},
    {"name": "Grip", "weight": 1, "ikPass": true, "states": [{"name": "Idle", "clip": "idle"}]}
  ]
})";

// Holds a world with four free-standing pivots and, once Build has run, a skinned-down humanoid
// whose animation never changes, so hand movement can be put down to the reach rig under test.
class ReachRig : public ::testing::Test {
 protected:
  // Declaration order matters: the world reference comes from the driver, and the pivot
  // initialisers below create their objects through that reference.
  HeadlessDriver driver;
  World& world = driver.world();
  GameObject* figure = nullptr;
  Animator* animator = nullptr;
  // Both grips are turned well away from the animated hands, so a hand that takes over the grip's
  // rotation can be told from one that does not.
  Transform* rightGrip = MakePivot("RightGrip", {0.25f, 1.25f, 0.35f}, Euler(10, 40, 0));
  Transform* rightElbow = MakePivot("RightElbow", {0.8f, 1.0f, 0.0f}, kIdentity);
  Transform* leftGrip = MakePivot("LeftGrip", {-0.2f, 1.2f, 0.3f}, Euler(0, -30, 20));
  Transform* leftElbow = MakePivot("LeftElbow", {-0.8f, 1.0f, 0.0f}, kIdentity);

  Transform* MakePivot(const char* name, Vec3 at, Quat rot) {
    Transform* t = &world.CreateObject(name)->transform();
    t->SetPositionAndRotation(at, rot);
    return t;
  }

  static std::shared_ptr<AnimatorController> Controller() {
    auto idle = std::make_shared<AnimationClip>();
    idle->loop = true;
    // Each curve has a single key at time 0, so the pose is the same in every frame and tests may
    // compare hand positions from different frames exactly.
    idle->curves.push_back({"Hips/Spine/Chest/RightArm/RightForeArm", {}, {{0.0f, Euler(-30, 0, 0)}}});
    idle->curves.push_back({"Hips/Spine/Chest/LeftArm/LeftForeArm", {}, {{0.0f, Euler(-30, 0, 0)}}});
    idle->curves.push_back({"Hips/Spine/Chest/RightArm/RightForeArm/RightHand", {}, {{0.0f, Euler(0, 0, 15)}}});
    idle->Finalize(1.0f);
    LoadErrors errors;
    // Whatever clip name the layers ask for, they get this one clip, so no files are needed.
    auto c = ParseAnimatorController(
        kFigure, "figure.json",
        [&](const std::string&, LoadErrors&) -> std::shared_ptr<const AnimationClip> { return idle; }, errors);
    // A non-fatal check, since the fatal kind cannot be used in a function that returns a value.
    // The first load error is printed if there is one.
    EXPECT_TRUE(c) << (errors.empty() ? "" : errors.Lines().front());
    return c;
  }

  // Builds the figure; `setUp` fills the rig's fields before it is created.
  template <class Rig, class F>
  Rig* Build(F&& setUp) {
    // Stays open until the function returns, so the values given by setUp are in place when the
    // components start. The rig is not handed the animator; it has to find the one on its own
    // object.
    World::Construction construction(world);
    figure = world.CreateObject("Figure");
    humanoid::BuildSkeleton(world, figure->transform());
    animator = figure->AddComponent<Animator>();
    animator->SetController(Controller());
    Rig* rig = figure->AddComponent<Rig>();
    setUp(*rig);
    return rig;
  }

  Transform* Bone(HumanBone b) const { return figure->transform().Find(humanoid::Info(b).path); }
  Vec3 Hand(bool right) const { return Bone(right ? HumanBone::RightHand : HumanBone::LeftHand)->position(); }
  Quat HandTurn(bool right) const { return Bone(right ? HumanBone::RightHand : HumanBone::LeftHand)->rotation(); }
  // Degrees between the elbow's bend and the hint, seen across shoulder-to-hand.
  float ElbowOffHint(bool right, Vec3 hint) const {
    // Taking out the part along the shoulder-to-hand line leaves just the direction in which each
    // points away from it. With the arm along z, an elbow at (0.1, 0, 0.2) and a hint at (0.8, 0,
    // 0) both leave +x, so 0°; a hint straight below gives 90°. The arm must be bent, as a
    // straight one leaves no direction to compare.
    const Vec3 a = Bone(right ? HumanBone::RightArm : HumanBone::LeftArm)->position();
    const Vec3 e = Bone(right ? HumanBone::RightForeArm : HumanBone::LeftForeArm)->position();
    const Vec3 axis = glm::normalize(Hand(right) - a);
    return Angle(ProjectOnPlane(e - a, axis), ProjectOnPlane(hint - a, axis));
  }
  float Gap(Vec3 a, Vec3 b) const { return glm::length(a - b); }
};

TEST_F(ReachRig, IKControllerAuthoredWithNoGripSwitchesItsLayerOffAndSetsNoGoals) {
  auto* ik = Build<IKController>([&](IKController& c) {
    // All pivots are set even so, which makes the type the sole reason for the hands to stay with
    // the animation.
    c.type = IKController::Type::None;
    c.rightHandPivot = rightGrip;
    c.rightElbowPivot = rightElbow;
    c.leftHandPivot = leftGrip;
    c.leftElbowPivot = leftElbow;
  });
  EXPECT_EQ(ik->animator.get(), animator);
  // Checked before the first frame: the layer is switched off on start, without a call to SetType.
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(ik->targetLayer), 0.0f);
  driver.Step();
  // Taken after a first frame, so that the animation has posed the skeleton and the next frame can
  // be compared with it.
  const Vec3 right = Hand(true), left = Hand(false);
  driver.Step();  // the base layer's IK pass still runs, but nothing is asked of it
  EXPECT_EQ(Hand(true), right);
  EXPECT_EQ(Hand(false), left);
  EXPECT_GT(Gap(right, rightGrip->position()), 0.1f);
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
}

TEST_F(ReachRig, IKControllerGripsByType) {
  auto* ik = Build<IKController>([&](IKController& c) {
    c.type = IKController::Type::Right;
    c.rightHandPivot = rightGrip;
    c.rightElbowPivot = rightElbow;
    c.leftHandPivot = leftGrip;
    c.leftElbowPivot = leftElbow;
  });
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.0f);
  struct Case {
    IKController::Type type;
    bool right, left, turns;
  } cases[] = {{IKController::Type::Right, true, false, false},
               {IKController::Type::Both, true, true, true},  // from Right: the right hand now turns too
               {IKController::Type::Left, false, true, false},
               {IKController::Type::None, false, false, false}};
  // The same rig goes through all cases in order, so each also tests the change from the one
  // before: Left has to let go of the right hand that Both held, and None has to release the left.
  for (const Case& c : cases) {
    ik->SetType(c.type);
    // SetType alone moves no bone; the hands follow in the IK pass of the next frame.
    driver.Step();
    const auto label = static_cast<int>(c.type);
    // Equality with the expected flag tests both outcomes: a hand that should reach is within a
    // millimetre, and one that should not is farther away.
    EXPECT_EQ(Gap(Hand(true), rightGrip->position()) < 0.001f, c.right) << label;
    EXPECT_EQ(Gap(Hand(false), leftGrip->position()) < 0.001f, c.left) << label;
    if (c.right) {
      EXPECT_LT(ElbowOffHint(true, rightElbow->position()), 1.0f) << label;
    }
    if (c.left) {
      EXPECT_LT(ElbowOffHint(false, leftElbow->position()), 1.0f) << label;
    }
    // One-handed grips leave the hand's turn to the animation; two-handed turn both.
    EXPECT_EQ(Angle(HandTurn(true), rightGrip->rotation()) < 0.1f, c.turns) << label;
    // Holds for the idle hand as well, whose animated rotation differs from its grip's.
    EXPECT_EQ(Angle(HandTurn(false), leftGrip->rotation()) < 0.1f, c.turns) << label;
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), c.type == IKController::Type::None ? 0.0f : 1.0f) << label;
  }
}

TEST_F(ReachRig, SetTypeFromABoundActionTakesTheGripAsANumber) {
  // The action names its method by text, so the component's methods have to be registered before
  // it is invoked.
  game::RegisterIKComponents();
  auto* ik = Build<IKController>([&](IKController& c) { c.rightHandPivot = rightGrip; });
  ActionList actions;
  actions.actions.push_back({ik, "SetType", 3});
  actions.Invoke();
  EXPECT_EQ(ik->type, IKController::Type::Both);
  actions.actions[0].argument = 17;  // not a grip: read as none
  actions.Invoke();
  EXPECT_EQ(ik->type, IKController::Type::None);
  // The bound call has the same effect as a direct one, switching the grip layer along with the
  // type.
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
}

TEST_F(ReachRig, IKControllerWithoutAnimatorOrPivotsDoesNothingHarmful) {
  GameObject* bare = nullptr;
  IKController* ik = nullptr;
  {
    // The inner block ends the construction before the checks, so the component has already looked
    // for an animator and found none.
    World::Construction construction(world);
    bare = world.CreateObject("Bare");
    ik = bare->AddComponent<IKController>();
    ik->type = IKController::Type::Both;
  }
  EXPECT_FALSE(ik->animator);
  ik->SetType(IKController::Type::Left);
  driver.Step();
  // The second half covers the opposite gap: an animator is present, but there are no pivots to
  // reach for.
  auto* gripless = Build<IKController>([&](IKController& c) { c.type = IKController::Type::Both; });
  driver.Step();
  const Vec3 before = Hand(true);
  driver.StepFrames(2);
  EXPECT_EQ(Hand(true), before);
  // Missing pivots leave the hands to the animation but do not change the chosen type.
  EXPECT_EQ(gripless->type, IKController::Type::Both);
}

TEST_F(ReachRig, PlayerHandHoldsTheGripTurnedWithTheElbowAtItsHint) {
  Build<game::PlayerIKController>([&](game::PlayerIKController& c) {
    c.handPivot = rightGrip;
    c.elbowPivot = rightElbow;
  });
  animator->SetLayerWeight(1, 0.0f);  // the base layer's IK pass is enough
  for (int frame = 0; frame < 3; ++frame) {
    // Moved before the step, by about 3.7 cm. A hand that lagged one frame behind would miss the 1
    // mm tolerance by far.
    rightGrip->Translate({0.02f, -0.03f, 0.01f});  // the weapon moves every frame
    driver.Step();
    EXPECT_LT(Gap(Hand(true), rightGrip->position()), 0.001f);
    EXPECT_LT(Angle(HandTurn(true), rightGrip->rotation()), 0.1f);
    EXPECT_LT(ElbowOffHint(true, rightElbow->position()), 1.0f);
  }
}

TEST_F(ReachRig, EnemyElbowHintFollowsThePivotAtItsWorldOffset) {
  const Vec3 offset{0.5f, -0.3f, -0.2f};
  auto* enemyIk = Build<game::EnemyIKController>([&](game::EnemyIKController& c) {
    c.pivot = rightGrip;
    c.offset = offset;
  });
  EXPECT_EQ(enemyIk->animator.get(), animator);
  animator->SetLayerWeight(1, 0.0f);
  // Turned with the figure, the offset (0.5, -0.3, -0.2) would become (-0.2, -0.3, -0.5) and bend
  // the elbow another way, which the hint check below would catch.
  figure->transform().SetRotation(Euler(0, 90, 0));  // the offset stays in world space
  // Read after the turn, because it moves the shoulder. The spots lie 0.33 to 0.38 from it, close
  // enough for the arm to reach and stay bent.
  const Vec3 shoulder = Bone(HumanBone::RightArm)->position();
  const Vec3 spots[] = {shoulder + Vec3{0.1f, -0.2f, 0.3f}, shoulder + Vec3{-0.1f, 0.1f, 0.35f},
                        shoulder + Vec3{0.3f, -0.1f, 0.1f}};
  for (const Vec3& at : spots) {
    rightGrip->SetPosition(at);
    driver.Step();
    EXPECT_LT(Gap(Hand(true), at), 0.001f);
    EXPECT_LT(Angle(HandTurn(true), rightGrip->rotation()), 0.1f);
    EXPECT_LT(ElbowOffHint(true, at + offset), 1.0f);
  }
  enemyIk->pivot.Reset();  // no grip: the arm goes back to the animation
  driver.Step();
  // The last spot is where the hand was held a frame ago, so distance from it shows that the goal
  // was dropped and not merely left unchanged.
  EXPECT_GT(Gap(Hand(true), spots[2]), 0.05f);
}

}  // namespace
