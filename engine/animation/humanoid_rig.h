#pragma once
// The skeleton every figure of the game shares (docs/rigs.md). Clips address
// bones by their path under the animated object; the IK pass finds the arm
// chains by these names.
#include "engine/math/math.h"

#include <string_view>

namespace engine {

class Transform;
class World;

enum class HumanBone {
  Hips,
  LeftUpLeg,
  LeftLeg,
  LeftFoot,
  RightUpLeg,
  RightLeg,
  RightFoot,
  Spine,
  Chest,
  LeftArm,
  LeftForeArm,
  LeftHand,
  Head,
  RightArm,
  RightForeArm,
  RightHand,
  RightHandGrip,
  Count
};

namespace humanoid {

struct BoneInfo {
  HumanBone bone;
  std::string_view name;
  std::string_view path;  // from the animated object
  Vec3 rest;              // local position in the rest pose (rotations are identity), metres
};

inline constexpr BoneInfo kBones[] = {
    {HumanBone::Hips, "Hips", "Hips", {0, 1.0f, 0}},
    {HumanBone::LeftUpLeg, "LeftUpLeg", "Hips/LeftUpLeg", {-0.1f, -0.05f, 0}},
    {HumanBone::LeftLeg, "LeftLeg", "Hips/LeftUpLeg/LeftLeg", {0, -0.44f, 0}},
    {HumanBone::LeftFoot, "LeftFoot", "Hips/LeftUpLeg/LeftLeg/LeftFoot", {0, -0.44f, 0}},
    {HumanBone::RightUpLeg, "RightUpLeg", "Hips/RightUpLeg", {0.1f, -0.05f, 0}},
    {HumanBone::RightLeg, "RightLeg", "Hips/RightUpLeg/RightLeg", {0, -0.44f, 0}},
    {HumanBone::RightFoot, "RightFoot", "Hips/RightUpLeg/RightLeg/RightFoot", {0, -0.44f, 0}},
    {HumanBone::Spine, "Spine", "Hips/Spine", {0, 0.1f, 0}},
    {HumanBone::Chest, "Chest", "Hips/Spine/Chest", {0, 0.22f, 0}},
    {HumanBone::LeftArm, "LeftArm", "Hips/Spine/Chest/LeftArm", {-0.2f, 0.2f, 0}},
    {HumanBone::LeftForeArm, "LeftForeArm", "Hips/Spine/Chest/LeftArm/LeftForeArm", {0, -0.28f, 0}},
    {HumanBone::LeftHand, "LeftHand", "Hips/Spine/Chest/LeftArm/LeftForeArm/LeftHand", {0, -0.26f, 0}},
    {HumanBone::Head, "Head", "Hips/Spine/Chest/Head", {0, 0.25f, 0}},
    {HumanBone::RightArm, "RightArm", "Hips/Spine/Chest/RightArm", {0.2f, 0.2f, 0}},
    {HumanBone::RightForeArm, "RightForeArm", "Hips/Spine/Chest/RightArm/RightForeArm", {0, -0.28f, 0}},
    {HumanBone::RightHand, "RightHand", "Hips/Spine/Chest/RightArm/RightForeArm/RightHand", {0, -0.26f, 0}},
    {HumanBone::RightHandGrip, "RightHandGrip", "Hips/Spine/Chest/RightArm/RightForeArm/RightHand/RightHandGrip", {0, -0.08f, 0}},
};
static_assert(sizeof(kBones) / sizeof(kBones[0]) == static_cast<size_t>(HumanBone::Count));

inline constexpr const BoneInfo& Info(HumanBone b) { return kBones[static_cast<size_t>(b)]; }

// Builds the bare skeleton in its rest pose under `figure` (the animated
// object): an object per bone, named and nested as above. Returns the hips.
Transform* BuildSkeleton(World& world, Transform& figure);

}  // namespace humanoid
}  // namespace engine
