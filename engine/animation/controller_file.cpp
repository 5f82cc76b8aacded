#include "engine/animation/controller_file.h"

#include <fmt/format.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using Json = AssetFileReader::Json;

// Gives the registered name of the type for use in messages, or a question mark for a value that
// has no entry.
const char* KindName(AnimatorParameterType type) {
  for (const EnumEntry& e : EnumEntriesOf<AnimatorParameterType>())
    if (e.value == static_cast<int64_t>(type)) return e.name;
  return "?";
}

const char* ModeName(ConditionMode mode) {
  for (const EnumEntry& e : EnumEntriesOf<ConditionMode>())
    if (e.value == static_cast<int64_t>(mode)) return e.name;
  return "?";
}

// Builds one controller, reporting each problem where the file wrote it.
class ControllerBuilder {
 public:
  // Keeps references only, so the reader and the resolver must outlive the builder.
  ControllerBuilder(AssetFileReader& reader, const ClipResolver& clips) : r_(reader), clips_(clips) {}

  std::shared_ptr<AnimatorController> Build(const ControllerFile& file, const std::vector<std::optional<Json>>& defaults) {
    ctrl_ = std::make_shared<AnimatorController>();
    ctrl_->name = r_.file();
    // Defaults are matched to parameters by index; a list that is too short just means no default.
    // This loop must finish before the layers, which look parameters up by name.
    for (size_t i = 0; i < file.parameters.size(); ++i)
      Parameter(file.parameters[i], i < defaults.size() ? defaults[i] : std::nullopt, fmt::format("parameters[{}]", i));
    if (file.layers.empty()) r_.Fail("layers", "expected at least one layer, got none");
    for (size_t i = 0; i < file.layers.size(); ++i) Layer(file.layers[i], i, fmt::format("layers[{}]", i));
    // After a reported problem the controller may hold fillers such as a blend parameter of -1,
    // which Validate would report a second time.
    if (!r_.ok()) return nullptr;
    // What the checks above cover, a controller built in code is held to as well.
    if (std::string why = ctrl_->Validate(); !why.empty()) r_.Fail("", why);
    return r_.ok() ? ctrl_ : nullptr;
  }

 private:
  void Parameter(const ControllerFile::Parameter& p, const std::optional<Json>& value, const std::string& at) {
    // Nothing is pushed here, so later uses of the name are reported as undeclared too.
    if (p.name.empty() || p.type == ControllerFile::kNoType) {
      r_.Fail(at, "expected a \"name\" and a \"type\" (bool, float, int or trigger)");
      return;
    }
    // Runs before the push below, so the parameter cannot match itself. A repeated one is still
    // added, and the report makes Build return null.
    if (ctrl_->FindParameter(p.name) >= 0) r_.Expected(at + ".name", "a name not declared before", Json(p.name));
    AnimatorParameter param;
    param.name = p.name;
    param.type = p.type;
    if (value) {
      const Json& d = *value;
      switch (p.type) {
        case AnimatorParameterType::Bool:
        // A trigger takes its default as a boolean, like a bool.
        case AnimatorParameterType::Trigger:
          if (d.is_boolean())
            param.defaultBool = d.get<bool>();
          else
            r_.Expected(at + ".default", "true or false", d);
          break;
        case AnimatorParameterType::Float:
          // The range is tested as a double before narrowing: 1e39 is a finite double but above
          // FLT_MAX, so it is refused here. The is_number test must stay first because get throws
          // on other kinds.
          if (d.is_number() && std::isfinite(d.get<double>()) && std::fabs(d.get<double>()) <= FLT_MAX)
            param.defaultFloat = d.get<float>();
          else
            r_.Expected(at + ".default", "a number", d);
          break;
        case AnimatorParameterType::Int:
          // Both 2.5 and 3000000000 are refused, the first for not being an integer and the second
          // for exceeding INT_MAX.
          if (d.is_number_integer() && d.get<int64_t>() >= INT_MIN && d.get<int64_t>() <= INT_MAX)
            param.defaultInt = static_cast<int>(d.get<int64_t>());
          else
            r_.Expected(at + ".default", "a whole number", d);
          break;
      }
    }
    ctrl_->parameters.push_back(std::move(param));
  }

  // The index of a declared parameter of `type`, else -1 with the problem reported.
  int ParameterOf(const std::string& name, AnimatorParameterType type, const std::string& at) {
    const int p = ctrl_->FindParameter(name);
    if (p < 0) {
      r_.Expected(at, "a declared parameter", Json(name));
      // In a state -1 also means that no parameter is set. The two cannot be confused in a
      // finished controller, because the report makes Build return null.
      return -1;
    }
    const AnimatorParameterType actual = ctrl_->parameters[static_cast<size_t>(p)].type;
    if (actual != type) {
      // For a speedParameter naming the bool Run this reads: expected a float parameter, got "Run"
      // (a bool).
      r_.Fail(at, fmt::format("expected a {} parameter, got \"{}\" (a {})", KindName(type), name, KindName(actual)));
      return -1;
    }
    return p;
  }

  std::shared_ptr<const AnimationClip> Clip(const std::string& path, const std::string& at) {
    // The clip's own errors are collected apart from the controller's. The first is folded into
    // the line that names this place, and the rest are added with their own file and place. Three
    // nested errors thus give one line here and two more, which is why the loop starts at 1.
    LoadErrors nested;
    auto clip = clips_ ? clips_(path, nested) : nullptr;
    if (!clip) {
      const std::string first = nested.empty() ? "no clip of that name" : nested.errors().front().Line();
      r_.Fail(at, fmt::format("cannot load animation clip '{}': {}", path, first));
      for (size_t i = 1; i < nested.size(); ++i) {
        const LoadError& e = nested.errors()[i];
        r_.errors().Add(e.file, e.place, e.message);
      }
    }
    return clip;
  }

  void Layer(const ControllerFile::Layer& l, size_t index, const std::string& at) {
    AnimatorLayer layer;
    layer.name = l.name.empty() ? fmt::format("Layer {}", index) : l.name;
    // The first layer is the base: full weight unless the file says otherwise.
    layer.defaultWeight = std::isnan(l.weight) ? (index == 0 ? 1.0f : 0.0f) : l.weight;
    // The default is already filled in, so a weight left out of the file passes as 1 or 0. NaN no
    // longer occurs here; negative and infinite weights do get caught.
    if (!(layer.defaultWeight >= 0.0f && layer.defaultWeight <= 1.0f))
      r_.Expected(at + ".weight", "a weight from 0 to 1", Json(l.weight));
    layer.ikPass = l.ikPass;
    layer.mask = l.mask;
    if (l.states.empty()) r_.Fail(at + ".states", "expected at least one state, got none");
    for (size_t i = 0; i < l.states.size(); ++i) {
      const ControllerFile::State& s = l.states[i];
      const std::string sat = fmt::format("{}.states[{}]", at, i);
      AnimatorState state;
      if (s.name.empty()) r_.Fail(sat, "expected a \"name\", got nothing");
      // Only states already pushed to this layer are compared, so two layers may each have an
      // Idle. Empty names are skipped since they were reported just above.
      for (const AnimatorState& other : layer.states)
        if (!s.name.empty() && other.name == s.name) r_.Expected(sat + ".name", "a state name not used before in this layer", Json(s.name));
      state.name = s.name;
      state.speed = s.speed;
      if (!std::isfinite(s.speed)) r_.Expected(sat + ".speed", "a number", Json(s.speed));
      if (!s.speedParameter.empty())
        state.speedParameter = ParameterOf(s.speedParameter, AnimatorParameterType::Float, sat + ".speedParameter");
      // The two are equal when both are empty or both are given, and either case is an error. Past
      // this test exactly one of them is present.
      if (s.clip.empty() == s.blend.empty()) {
        r_.Fail(sat, "expected either a \"clip\" or a \"blend\" of clips");
      } else if (!s.clip.empty()) {
        state.clip = Clip(s.clip, sat + ".clip");
      } else {
        if (s.blendParameter.empty())
          r_.Fail(sat, "expected a \"blendParameter\" for the blend, got nothing");
        else
          state.blendParameter = ParameterOf(s.blendParameter, AnimatorParameterType::Float, sat + ".blendParameter");
        for (size_t m = 0; m < s.blend.size(); ++m) {
          const ControllerFile::Motion& motion = s.blend[m];
          const std::string mat = fmt::format("{}.blend[{}]", sat, m);
          // A motion missing either part is left out of the blend, while one with a bad threshold
          // or clip is reported and still added.
          if (motion.clip.empty() || std::isnan(motion.threshold)) {
            r_.Fail(mat, "expected a \"clip\" and a \"threshold\"");
            continue;
          }
          if (!std::isfinite(motion.threshold)) r_.Expected(mat + ".threshold", "a number", Json(motion.threshold));
          state.blend.push_back({Clip(motion.clip, mat + ".clip"), motion.threshold});
        }
      }
      // A state with problems is pushed all the same. Indices then keep matching the file, and
      // transitions that name the state are not reported as well.
      layer.states.push_back(std::move(state));
    }
    // Captures the layer by reference, so it works only after the states are in and before the
    // layer is moved away at the end. An unknown name is reported and answered with 0, a filler
    // that no returned controller keeps.
    auto stateOf = [&](const std::string& name, const std::string& place) {
      for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
      r_.Expected(place, fmt::format("a state of layer \"{}\"", layer.name), Json(name));
      return 0;
    };
    // With no default state written, the first state is used.
    layer.defaultState = l.defaultState.empty() ? 0 : stateOf(l.defaultState, at + ".defaultState");
    for (size_t i = 0; i < l.transitions.size(); ++i)
      layer.transitions.push_back(Transition(l.transitions[i], stateOf, fmt::format("{}.transitions[{}]", at, i)));
    ctrl_->layers.push_back(std::move(layer));
  }

  // A template because stateOf is a lambda, whose type cannot be named. A transition that fails a
  // check is still returned and added to the layer, at worst with its default values.
  template <class StateOf>
  AnimatorTransition Transition(const ControllerFile::Transition& t, const StateOf& stateOf, const std::string& at) {
    AnimatorTransition tr;
    if (t.from.empty() || t.to.empty()) {
      r_.Fail(at, "expected a \"from\" state (or \"*\" for any state) and a \"to\" state");
      return tr;
    }
    // The star is not looked up among the states. With states Idle and Run, a transition from "*"
    // to "Run" gets from = -1 and to = 1.
    tr.from = t.from == "*" ? AnimatorTransition::kAnyState : stateOf(t.from, at + ".from");
    tr.to = stateOf(t.to, at + ".to");
    // NaN marks an exit time the file left out. The transition then keeps its default of 1, which
    // passes the check below.
    tr.hasExitTime = !std::isnan(t.exitTime);
    if (tr.hasExitTime) tr.exitTime = t.exitTime;
    if (!(tr.exitTime >= 0.0f) || !std::isfinite(tr.exitTime))
      r_.Expected(at + ".exitTime", "an exit time of 0 or more", Json(t.exitTime));
    tr.duration = t.duration;
    if (!(tr.duration >= 0.0f) || !std::isfinite(tr.duration))
      r_.Expected(at + ".duration", "a duration of 0 or more seconds", Json(t.duration));
    tr.canTransitionToSelf = t.canTransitionToSelf;
    for (size_t i = 0; i < t.conditions.size(); ++i) Condition(t.conditions[i], tr, fmt::format("{}.conditions[{}]", at, i));
    // Looks at the conditions as written, not those accepted into tr, so a condition already
    // reported as bad does not cause this second message.
    if (!tr.hasExitTime && t.conditions.empty())
      r_.Fail(at, "expected conditions or an \"exitTime\" (else it would fire every frame)");
    return tr;
  }

  void Condition(const ControllerFile::Condition& c, AnimatorTransition& tr, const std::string& at) {
    if (c.parameter.empty()) {
      r_.Fail(at, "expected a \"parameter\", got nothing");
      return;
    }
    AnimatorCondition cond;
    // Looked up directly and not through ParameterOf, because a condition may test a parameter of
    // any type.
    cond.parameter = ctrl_->FindParameter(c.parameter);
    if (cond.parameter < 0) {
      r_.Expected(at + ".parameter", "a declared parameter", Json(c.parameter));
      return;
    }
    const AnimatorParameter& param = ctrl_->parameters[static_cast<size_t>(cond.parameter)];
    const bool flag = param.type == AnimatorParameterType::Bool || param.type == AnimatorParameterType::Trigger;
    // With no mode written, a bool or trigger is tested with "if" and a number with "greater". So
    // a condition on a float Speed with value 0.1 and no mode asks whether Speed is greater than
    // 0.1.
    cond.mode = c.mode != ControllerFile::kNoMode ? c.mode : (flag ? ConditionMode::If : ConditionMode::Greater);
    // Which tests each kind of parameter can take.
    const char* allowed = nullptr;
    // `allowed` stays null when the mode suits the type. Validate holds the same rules, so change
    // both together.
    switch (param.type) {
      case AnimatorParameterType::Trigger:
        if (cond.mode != ConditionMode::If) allowed = "\"if\"";
        break;
      case AnimatorParameterType::Bool:
        if (cond.mode != ConditionMode::If && cond.mode != ConditionMode::IfNot) allowed = "\"if\" or \"ifNot\"";
        break;
      case AnimatorParameterType::Float:
        if (cond.mode != ConditionMode::Greater && cond.mode != ConditionMode::Less) allowed = "\"greater\" or \"less\"";
        break;
      case AnimatorParameterType::Int:
        if (cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot)
          allowed = "\"greater\", \"less\", \"equals\" or \"notEqual\"";
        break;
    }
    // A bool Grounded tested with "greater" is reported as: expected "if" or "ifNot" for bool
    // 'Grounded', got "greater". The condition is then dropped.
    if (allowed) {
      r_.Fail(at + ".mode", fmt::format("expected {} for {} '{}', got \"{}\"", allowed, KindName(param.type), param.name,
                                        ModeName(cond.mode)));
      return;
    }
    cond.threshold = c.value;
    if (!std::isfinite(c.value)) r_.Expected(at + ".value", "a number", Json(c.value));
    tr.conditions.push_back(cond);
  }

  AssetFileReader& r_;
  const ClipResolver& clips_;
  // Created by Build and filled in step by step; the helpers read it to resolve names, so they
  // work only during Build.
  std::shared_ptr<AnimatorController> ctrl_;
};

}  // namespace

// The builder recognizes an omitted weight, exit time or blend threshold by this NaN, using
// std::isnan.
float ControllerFile::Missing() { return std::numeric_limits<float>::quiet_NaN(); }

// The default is not visited here, since its kind depends on the type. It reaches Build through
// the separate defaults list.
void ControllerFile::Parameter::VisitFields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("type", type);
}

// The builder spells these field names again in the places it reports, such as .mode and .value,
// so a renamed field must be changed there too.
void ControllerFile::Condition::VisitFields(FieldVisitor& v) {
  v.Field("parameter", parameter);
  v.Field("mode", mode);
  v.Field("value", value);
}

void ControllerFile::Transition::VisitFields(FieldVisitor& v) {
  v.Field("from", from);
  v.Field("to", to);
  v.Field("conditions", conditions);
  v.Field("exitTime", exitTime);
  v.Field("duration", duration);
  v.Field("canTransitionToSelf", canTransitionToSelf);
}

void ControllerFile::Motion::VisitFields(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("threshold", threshold);
}

void ControllerFile::State::VisitFields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("clip", clip);
  v.Field("blendParameter", blendParameter);
  v.Field("blend", blend);
  v.Field("speed", speed);
  v.Field("speedParameter", speedParameter);
}

void ControllerFile::Layer::VisitFields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("weight", weight);
  v.Field("ikPass", ikPass);
  v.Field("mask", mask);
  v.Field("defaultState", defaultState);
  v.Field("states", states);
  v.Field("transitions", transitions);
}

void ControllerFile::VisitFields(FieldVisitor& v) {
  v.Field("parameters", parameters);
  v.Field("layers", layers);
}

std::shared_ptr<AnimatorController> ControllerFile::Build(AssetFileReader& reader,
                                                          const std::vector<std::optional<Json>>& defaults,
                                                          const ClipResolver& clips) const {
  // The builder lives only for this call, so its references to the reader and the resolver stay
  // valid throughout.
  return ControllerBuilder(reader, clips).Build(*this, defaults);
}

}  // namespace engine
