// The two-bone solver reaches reachable goals within a millimetre, keeps bone
// lengths, turns the elbow towards the hint, and the Animator's IK pass feeds it.
#include "animation_fixture.h"

#include "engine/animation/two_bone_ik.h"

namespace test {
namespace {

class TwoBoneIK : public AnimationFixture {
 protected:
  Transform* hips = humanoid::BuildSkeleton(world, figure->transform());
  Transform* upper = hips->Find("Spine/Chest/RightArm");
  Transform* lower = upper->Find("RightForeArm");
  Transform* hand = lower->Find("RightHand");

  float Upper() const { return glm::length(lower->position() - upper->position()); }
  float Lower() const { return glm::length(hand->position() - lower->position()); }
  // Angle in degrees between where the elbow bends and where the hint is, both
  // seen across the shoulder-to-hand line.
  float ElbowOffHint(const Vec3& hint) const {
    const Vec3 a = upper->position();
    const Vec3 axis = glm::normalize(hand->position() - a);
    return Angle(ProjectOnPlane(lower->position() - a, axis), ProjectOnPlane(hint - a, axis));
  }
};

TEST_F(TwoBoneIK, ReachesReachableGoalsAndPointsTheElbowAtTheHint) {
  const float upperLen = Upper(), lowerLen = Lower();
  const Vec3 shoulder = upper->position();
  struct Case {
    Vec3 offset, hint;
  } cases[] = {
      {{0.0f, -0.3f, 0.3f}, {1, 0, 0}},     // forward and down, elbow out to the side
      {{0.1f, 0.2f, 0.35f}, {0, -1, 0}},    // up in front, elbow down
      {{0.4f, 0.0f, 0.0f}, {0, 0, -1}},     // out to the side, elbow back
      {{-0.2f, -0.1f, 0.25f}, {0, -1, 0}},  // across the body
      {{0.0f, -0.52f, 0.05f}, {0, 0, 1}},   // almost straight down, nearly full reach
      {{0.05f, 0.0f, 0.12f}, {1, 0, 0}},    // close in, elbow sharply bent
  };
  for (const Case& c : cases) {
    // Start every case from the rest pose (arm hanging straight down).
    upper->SetLocalRotation(kIdentity);
    lower->SetLocalRotation(kIdentity);
    const Vec3 goal = shoulder + c.offset;
    const Vec3 hint = shoulder + c.offset * 0.5f + c.hint;
    SolveTwoBoneIK(*upper, *lower, *hand, {goal, 1.0f, hint, 1.0f});
    EXPECT_LT(glm::length(hand->position() - goal), 0.001f) << c.offset.x << "," << c.offset.y << "," << c.offset.z;
    EXPECT_NEAR(Upper(), upperLen, 1e-4f);
    EXPECT_NEAR(Lower(), lowerLen, 1e-4f);
    EXPECT_LT(ElbowOffHint(hint), 1.0f) << c.offset.x << "," << c.offset.y << "," << c.offset.z;
  }
}

TEST_F(TwoBoneIK, GoalOutOfReachStretchesTheArmTowardsIt) {
  const Vec3 shoulder = upper->position();
  const Vec3 goal = shoulder + Vec3{0.0f, 0.5f, 2.0f};
  SolveTwoBoneIK(*upper, *lower, *hand, {goal, 1.0f, shoulder + Vec3{1, 0, 0}, 1.0f});
  EXPECT_LT(Angle(hand->position() - shoulder, goal - shoulder), 0.5f);
  EXPECT_NEAR(glm::length(hand->position() - shoulder), Upper() + Lower(), 1e-3f);
}

TEST_F(TwoBoneIK, WeightsBlendFromTheAnimatedHand) {
  const Vec3 start = hand->position();
  const Vec3 goal = upper->position() + Vec3{0.0f, -0.2f, 0.3f};
  SolveTwoBoneIK(*upper, *lower, *hand, {goal, 0.0f, goal, 0.0f});
  EXPECT_EQ(hand->position(), start);
  SolveTwoBoneIK(*upper, *lower, *hand, {goal, 0.5f, goal, 0.0f});
  EXPECT_LT(glm::length(hand->position() - (start + goal) * 0.5f), 0.001f);
}

// Sets the right hand's goals from a pivot every IK pass, counting the calls.
class Reacher : public Component {
  ENGINE_COMPONENT(Reacher)
 public:
  Transform* pivot = nullptr;
  Vec3 hint{0.0f};
  std::vector<int> layers;
  void OnAnimatorIK(int layer) override {
    layers.push_back(layer);
    auto* a = GetComponent<Animator>();
    a->SetIKPosition(AvatarIKGoal::RightHand, pivot->position());
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKRotation(AvatarIKGoal::RightHand, pivot->rotation());
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKHintPosition(AvatarIKHint::RightElbow, hint);
    a->SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
  }
};

TEST_F(TwoBoneIK, AnimatorRunsTheIKPassAfterSamplingOnLayersThatHaveIt) {
  clips["stand"] = PoseClip("Hips", {0, 1, 0});
  Animate(R"({"type": "AnimatorController", "layers": [
    {"name": "Base", "states": [{"name": "Stand", "clip": "stand"}]},
    {"name": "Grip", "weight": 1, "ikPass": true, "states": [{"name": "Stand", "clip": "stand"}]}]})");
  auto* reacher = figure->AddComponent<Reacher>();
  Transform* pivot = &world.CreateObject("Pivot")->transform();
  pivot->SetPositionAndRotation(upper->position() + Vec3{0.05f, -0.25f, 0.3f}, Euler(0, 30, 0));
  reacher->pivot = pivot;
  reacher->hint = upper->position() + Vec3{1, -0.2f, 0};
  driver.Step();
  EXPECT_EQ(reacher->layers, std::vector<int>{1});  // the base layer has no IK pass
  EXPECT_LT(glm::length(hand->position() - pivot->position()), 0.001f);
  EXPECT_LT(Angle(hand->rotation(), pivot->rotation()), 0.1f);
  EXPECT_LT(ElbowOffHint(reacher->hint), 1.0f);

  // With the grip layer switched off there is no pass, and the arm goes back to
  // its pose, though no clip moves it.
  animator->SetLayerWeight(1, 0.0f);
  reacher->layers.clear();
  driver.Step();
  EXPECT_TRUE(reacher->layers.empty());
  EXPECT_EQ(upper->localRotation(), kIdentity);
  EXPECT_EQ(lower->localRotation(), kIdentity);
  EXPECT_EQ(hand->localRotation(), kIdentity);
}

TEST_F(TwoBoneIK, ArmChainIsTheOneAtTheRigPathNotAnEarlierNamesake) {
  // A ragdoll copy of the skeleton, first among the figure's children.
  Transform* ragdoll = &world.CreateObject("RagdollHips", &figure->transform())->transform();
  ragdoll->SetAsFirstSibling();
  Transform* decoyArm = &world.CreateObject("RightArm", ragdoll)->transform();
  Transform* decoyFore = &world.CreateObject("RightForeArm", decoyArm)->transform();
  decoyFore->SetLocalPosition({0, -0.28f, 0});
  world.CreateObject("RightHand", decoyFore)->transform().SetLocalPosition({0, -0.26f, 0});
  clips["stand"] = PoseClip("Hips", {0, 1, 0});
  Animate(R"({"type": "AnimatorController", "layers": [{"ikPass": true, "states": [{"name": "S", "clip": "stand"}]}]})");
  auto* reacher = figure->AddComponent<Reacher>();
  Transform* pivot = &world.CreateObject("Pivot")->transform();
  pivot->SetPosition(upper->position() + Vec3{0.0f, -0.2f, 0.3f});
  reacher->pivot = pivot;
  reacher->hint = upper->position() + Vec3{1, 0, 0};
  driver.Step();
  EXPECT_EQ(animator->GetBoneTransform(HumanBone::RightArm), upper);
  EXPECT_LT(glm::length(hand->position() - pivot->position()), 0.001f);
  EXPECT_EQ(decoyArm->localRotation(), kIdentity);
}

}  // namespace
}  // namespace test
