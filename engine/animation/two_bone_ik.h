#pragma once
// Analytic two-bone IK for an arm (upper arm, forearm, hand): the elbow bends
// so the hand lands on the goal when it is in reach (else the arm stretches
// towards it), and the bend plane turns so the elbow points at the hint.
#include "engine/math/math.h"

namespace engine {

class Transform;

struct TwoBoneGoal {
  Vec3 position{0.0f};
  float positionWeight = 0.0f;  // 0 keeps the animated hand, 1 reaches fully
  Vec3 hint{0.0f};
  float hintWeight = 0.0f;      // 0 keeps the animated bend plane
};

// Works on world placements and writes the bones' rotations; bone lengths are
// kept. The end bone keeps its local rotation.
void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const TwoBoneGoal& goal);

}  // namespace engine
