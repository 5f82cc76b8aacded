#pragma once
// Holds two bodies (or a body and a world point) in the relative pose they had
// when connected. Moving an anchor at run time drags the body along.
#include "engine/physics/joint.h"

namespace engine {

class FixedJoint final : public Joint {
  ENGINE_COMPONENT(FixedJoint)
};

}  // namespace engine
