#pragma once
// An animation controller asset: named parameters, and layers of state
// machines whose states play a clip or a 1D blend of clips by a float
// parameter. Shared by every Animator that uses it; never changed at run time.
#include "engine/animation/animation_clip.h"
#include "engine/scene/field_visitor.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
ENGINE_ENUM_NAMES(AnimatorParameterType, {AnimatorParameterType::Bool, "bool"}, {AnimatorParameterType::Float, "float"},
                  {AnimatorParameterType::Int, "int"}, {AnimatorParameterType::Trigger, "trigger"})

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
ENGINE_ENUM_NAMES(ConditionMode, {ConditionMode::If, "if"}, {ConditionMode::IfNot, "ifNot"},
                  {ConditionMode::Greater, "greater"}, {ConditionMode::Less, "less"},
                  {ConditionMode::Equals, "equals"}, {ConditionMode::NotEqual, "notEqual"})

struct AnimatorCondition {
  int parameter = -1;  // index into the controller's parameters
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

struct BlendMotion {
  std::shared_ptr<const AnimationClip> clip;
  float threshold = 0.0f;
};

struct AnimatorState {
  std::string name;
  // Either one clip, or a blend of `blend` (sorted by threshold) by the float
  // parameter `blendParameter`.
  std::shared_ptr<const AnimationClip> clip;
  int blendParameter = -1;
  std::vector<BlendMotion> blend;
  float speed = 1.0f;
  // A float parameter that multiplies `speed` (traffic plays at "Speed").
  int speedParameter = -1;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  // With an exit time the transition also waits for the source state's
  // normalised time to reach `exitTime` (each loop, for looping states below 1).
  bool hasExitTime = false;
  float exitTime = 1.0f;
  // Cross-fade length in seconds of animator time; 0 switches at once.
  float duration = 0.1f;
  // Only for transitions from any state: may it restart the state it is in?
  bool canTransitionToSelf = false;
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.0f;
  // Whether this layer runs an IK pass (OnAnimatorIK with its index).
  bool ikPass = false;
  // Bone paths this layer may move (each with its subtree); empty means all.
  std::vector<std::string> mask;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  // Checked in order; the first that holds is taken.
  std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  int FindParameter(std::string_view name) const;
  int FindLayer(std::string_view name) const;
  int FindState(int layer, std::string_view name) const;
  // Every clip any state plays, without repeats.
  std::vector<const AnimationClip*> Clips() const;
  // Empty when indices, names and values are consistent; else what is wrong.
  std::string Validate() const;
};

}  // namespace engine
