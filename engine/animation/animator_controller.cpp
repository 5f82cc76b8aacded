/*
 * Looks up an animation controller's parameters, layers and states by name, collects its clips,
 * and checks the controller for consistency. The lookups turn a name into the index that states,
 * transitions and conditions store, with -1 for no match. Validate walks parameters, then each
 * layer's states, then its transitions and their conditions, and returns a message for the first
 * problem it meets. ControllerBuilder uses FindParameter while it fills a controller and calls
 * Validate as its last step.
 */
#include "engine/animation/animator_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

// The first match wins. During a build only the parameters pushed so far are seen, which is how
// ControllerBuilder spots a repeated name.
int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view n) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int layer, std::string_view n) const {
  // A bad layer index gives -1 like an unknown name, so a failed FindLayer result can be passed
  // straight in.
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

std::vector<const AnimationClip*> AnimatorController::Clips() const {
  std::vector<const AnimationClip*> out;
  // Repeats are found by pointer, so two separate clip objects with equal content both stay. A
  // null clip is skipped because a state that blends has none of its own. The raw pointers own
  // nothing and last only as long as something still holds the clips.
  auto add = [&](const std::shared_ptr<const AnimationClip>& c) {
    if (c && std::find(out.begin(), out.end(), c.get()) == out.end()) out.push_back(c.get());
  };
  for (const auto& l : layers)
    for (const auto& s : l.states) {
      add(s.clip);
      for (const auto& m : s.blend) add(m.clip);
    }
  return out;
}

std::string AnimatorController::Validate() const {
  const int paramCount = static_cast<int>(parameters.size());
  auto floatParam = [&](int p) {
    return p >= 0 && p < paramCount && parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Float;
  };
  // Compares each pair once. A second parameter of the same name could not be reached through
  // FindParameter.
  for (size_t i = 0; i < parameters.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (parameters[i].name == parameters[j].name) return fmt::format("parameter '{}' is declared twice", parameters[i].name);
  if (layers.empty()) return "a controller needs at least one layer";
  for (const auto& l : layers) {
    if (l.states.empty()) return fmt::format("layer '{}' has no states", l.name);
    if (l.defaultState < 0 || l.defaultState >= static_cast<int>(l.states.size()))
      return fmt::format("layer '{}' has no default state", l.name);
    if (!std::isfinite(l.defaultWeight)) return fmt::format("layer '{}' has a weight that is not a number", l.name);
    for (const auto& s : l.states) {
      if (!s.clip && s.blend.empty()) return fmt::format("state '{}' plays nothing", s.name);
      // The blend parameter matters only when there is a blend, so a plain clip state may leave it
      // at -1.
      if (!s.blend.empty() && !floatParam(s.blendParameter))
        return fmt::format("state '{}' blends by a parameter that is not a float", s.name);
      for (const BlendMotion& m : s.blend)
        if (!m.clip) return fmt::format("state '{}' blends a motion that has no clip", s.name);
      // Here -1 means no speed parameter and is allowed; another value must be the index of a
      // float.
      if (s.speedParameter != -1 && !floatParam(s.speedParameter))
        return fmt::format("state '{}' takes its speed from a parameter that is not a float", s.name);
      if (!std::isfinite(s.speed)) return fmt::format("state '{}' has a speed that is not a number", s.name);
    }
    for (const auto& t : l.transitions) {
      const int n = static_cast<int>(l.states.size());
      // kAnyState is -1, so with 3 states `from` may be -1 to 2 but `to` only 0 to 2.
      if (t.to < 0 || t.to >= n || t.from < AnimatorTransition::kAnyState || t.from >= n)
        return fmt::format("layer '{}' has a transition to or from a missing state", l.name);
      // Written as a negated >= so that a NaN duration fails too.
      if (!(t.duration >= 0.0f) || !std::isfinite(t.duration) || !std::isfinite(t.exitTime))
        return fmt::format("layer '{}' has a transition with a bad duration or exit time", l.name);
      for (const auto& c : t.conditions) {
        // Must come before the type is read below, which indexes the parameters with this value.
        if (c.parameter < 0 || c.parameter >= paramCount)
          return fmt::format("layer '{}' has a condition on a missing parameter", l.name);
        const auto type = parameters[static_cast<size_t>(c.parameter)].type;
        const bool flag = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
        if (type == AnimatorParameterType::Trigger && c.mode != ConditionMode::If)
          return fmt::format("trigger '{}' can only be tested with \"if\"", parameters[static_cast<size_t>(c.parameter)].name);
        if (type == AnimatorParameterType::Bool && !flag)
          return fmt::format("bool '{}' can only be tested with \"if\" or \"ifNot\"", parameters[static_cast<size_t>(c.parameter)].name);
        if ((type == AnimatorParameterType::Float || type == AnimatorParameterType::Int) && flag)
          return fmt::format("number '{}' needs a comparison, not \"if\"", parameters[static_cast<size_t>(c.parameter)].name);
        // Float has passed the flag test above, so the equality modes still have to be refused
        // here; Int may use them.
        if (type == AnimatorParameterType::Float &&
            (c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEqual))
          return fmt::format("float '{}' can only be compared with \"greater\" or \"less\"",
                             parameters[static_cast<size_t>(c.parameter)].name);
      }
    }
  }
  return {};
}

}  // namespace engine
