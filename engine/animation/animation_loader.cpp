#include "engine/animation/animation_loader.h"

#include "engine/assets/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

using Json = nlohmann::json;

struct Refused {
  std::string place;
  std::string message;
};

// A JSON value with its place in the file, for error messages.
struct Node {
  const Json& json;
  std::string place;

  [[noreturn]] void Fail(std::string_view expected) const {
    throw Refused{place, fmt::format("expected {}", expected)};
  }
  Node At(std::string_view key) const { return {json.at(std::string(key)), place + (place.empty() ? "" : ".") + std::string(key)}; }
  Node At(size_t i) const { return {json.at(i), fmt::format("{}[{}]", place, i)}; }
  bool Has(std::string_view key) const { return json.contains(std::string(key)); }

  void Object(std::initializer_list<std::string_view> allowed) const {
    if (!json.is_object()) Fail("an object");
    for (const auto& [key, value] : json.items()) {
      bool known = false;
      for (auto a : allowed) known = known || key == a;
      if (!known) {
        std::string list;
        for (auto a : allowed) list += fmt::format("{}\"{}\"", list.empty() ? "" : ", ", a);
        throw Refused{place, fmt::format("unknown field \"{}\" (expected one of {})", key, list)};
      }
    }
  }
  float Number() const {
    if (!json.is_number()) Fail("a number");
    const float v = json.get<float>();
    if (!std::isfinite(v)) Fail("a finite number");
    return v;
  }
  bool Bool() const {
    if (!json.is_boolean()) Fail("true or false");
    return json.get<bool>();
  }
  std::string Text() const {
    if (!json.is_string()) Fail("a string");
    return json.get<std::string>();
  }
  size_t Array() const {
    if (!json.is_array()) Fail("a list");
    return json.size();
  }
  float NumberOr(std::string_view key, float fallback) const { return Has(key) ? At(key).Number() : fallback; }
  bool BoolOr(std::string_view key, bool fallback) const { return Has(key) ? At(key).Bool() : fallback; }
};

Json ParseText(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // nlohmann's message carries the line and column.
    throw Refused{"", fmt::format("not valid JSON ({})", e.what())};
  }
}

void ExpectType(const Node& root, std::string_view kind) {
  if (!root.json.is_object()) root.Fail("an object");
  if (!root.Has("type") || root.At("type").Text() != kind) root.Fail(fmt::format("\"type\": \"{}\"", kind));
}

ActionArgument ReadArgument(const Node& n) {
  if (n.json.is_boolean()) return n.json.get<bool>();
  if (n.json.is_number_integer()) return n.json.get<int>();
  if (n.json.is_number()) return n.Number();
  if (n.json.is_string()) return n.json.get<std::string>();
  if (n.json.is_null()) return std::monostate{};
  n.Fail("a number, true/false, a string or null");
}

std::shared_ptr<AnimationClip> ReadClip(const Json& json, const std::string& source) {
  const Node root{json, ""};
  ExpectType(root, "AnimationClip");
  root.Object({"type", "loop", "length", "curves", "events"});
  auto clip = std::make_shared<AnimationClip>();
  clip->name = source;
  clip->loop = root.BoolOr("loop", false);
  const float length = root.NumberOr("length", 0.0f);
  if (length < 0.0f) root.At("length").Fail("a length of 0 or more seconds");
  if (root.Has("curves")) {
    const Node curves = root.At("curves");
    for (size_t i = 0, n = curves.Array(); i < n; ++i) {
      const Node c = curves.At(i);
      c.Object({"path", "position", "rotation"});
      BoneCurve curve;
      curve.path = c.Has("path") ? c.At("path").Text() : std::string{};
      for (const BoneCurve& other : clip->curves)
        if (other.path == curve.path) c.At("path").Fail(fmt::format("a bone path not used before, \"{}\" repeats", curve.path));
      if (c.Has("position")) {
        const Node keys = c.At("position");
        for (size_t k = 0, nk = keys.Array(); k < nk; ++k) {
          const Node key = keys.At(k);
          if (key.Array() != 4) key.Fail("[time, x, y, z]");
          curve.position.push_back({key.At(0).Number(), {key.At(1).Number(), key.At(2).Number(), key.At(3).Number()}});
        }
      }
      if (c.Has("rotation")) {
        const Node keys = c.At("rotation");
        for (size_t k = 0, nk = keys.Array(); k < nk; ++k) {
          const Node key = keys.At(k);
          const size_t size = key.Array();
          if (size == 4) {
            curve.rotation.push_back({key.At(0).Number(), Euler(key.At(1).Number(), key.At(2).Number(), key.At(3).Number())});
          } else if (size == 5) {
            const Quat q{key.At(4).Number(), key.At(1).Number(), key.At(2).Number(), key.At(3).Number()};
            if (glm::length(glm::vec4(q.x, q.y, q.z, q.w)) < 1e-6f) key.Fail("a quaternion that is not zero");
            curve.rotation.push_back({key.At(0).Number(), Normalized(q)});
          } else {
            key.Fail("[time, x, y, z] in Euler degrees or [time, x, y, z, w] as a quaternion");
          }
        }
      }
      for (const auto& k : curve.position)
        if (k.time < 0.0f) c.At("position").Fail("key times of 0 or more");
      for (const auto& k : curve.rotation)
        if (k.time < 0.0f) c.At("rotation").Fail("key times of 0 or more");
      clip->curves.push_back(std::move(curve));
    }
  }
  if (root.Has("events")) {
    const Node events = root.At("events");
    for (size_t i = 0, n = events.Array(); i < n; ++i) {
      const Node e = events.At(i);
      e.Object({"time", "function", "argument"});
      ClipEvent ev;
      if (!e.Has("time")) e.Fail("a \"time\"");
      ev.time = e.At("time").Number();
      if (ev.time < 0.0f) e.At("time").Fail("a time of 0 or more seconds");
      if (!e.Has("function")) e.Fail("a \"function\" to call");
      ev.function = e.At("function").Text();
      if (ev.function.empty()) e.At("function").Fail("a method name");
      if (e.Has("argument")) ev.argument = ReadArgument(e.At("argument"));
      clip->events.push_back(std::move(ev));
    }
  }
  clip->Finalize(length);
  return clip;
}

AnimatorParameterType ParameterType(const Node& n) {
  const std::string t = n.Text();
  if (t == "bool") return AnimatorParameterType::Bool;
  if (t == "float") return AnimatorParameterType::Float;
  if (t == "int") return AnimatorParameterType::Int;
  if (t == "trigger") return AnimatorParameterType::Trigger;
  n.Fail("\"bool\", \"float\", \"int\" or \"trigger\"");
}

ConditionMode Mode(const Node& n) {
  const std::string m = n.Text();
  if (m == "if") return ConditionMode::If;
  if (m == "ifNot") return ConditionMode::IfNot;
  if (m == "greater") return ConditionMode::Greater;
  if (m == "less") return ConditionMode::Less;
  if (m == "equals") return ConditionMode::Equals;
  if (m == "notEqual") return ConditionMode::NotEqual;
  n.Fail("\"if\", \"ifNot\", \"greater\", \"less\", \"equals\" or \"notEqual\"");
}

std::shared_ptr<AnimatorController> ReadController(const Json& json, const std::string& source,
                                                   const ClipResolver& resolve) {
  const Node root{json, ""};
  ExpectType(root, "AnimatorController");
  root.Object({"type", "parameters", "layers"});
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = source;

  auto clipAt = [&](const Node& n) {
    const std::string path = n.Text();
    LoadErrors nested;
    auto clip = resolve ? resolve(path, nested) : nullptr;
    if (!clip)
      throw Refused{n.place, fmt::format("cannot load clip '{}': {}", path,
                                         nested.empty() ? "no clip of that name" : nested.errors().front().Line())};
    return clip;
  };
  auto paramAt = [&](const Node& n, AnimatorParameterType type, std::string_view what) {
    const std::string name = n.Text();
    const int p = ctrl->FindParameter(name);
    if (p < 0) n.Fail(fmt::format("a declared parameter, \"{}\" is not one", name));
    if (ctrl->parameters[static_cast<size_t>(p)].type != type) n.Fail(fmt::format("{}, \"{}\" is not", what, name));
    return p;
  };

  if (root.Has("parameters")) {
    const Node params = root.At("parameters");
    for (size_t i = 0, n = params.Array(); i < n; ++i) {
      const Node p = params.At(i);
      p.Object({"name", "type", "default"});
      AnimatorParameter param;
      if (!p.Has("name") || !p.Has("type")) p.Fail("a \"name\" and a \"type\"");
      param.name = p.At("name").Text();
      if (ctrl->FindParameter(param.name) >= 0) p.At("name").Fail(fmt::format("a new name, \"{}\" repeats", param.name));
      param.type = ParameterType(p.At("type"));
      if (p.Has("default")) {
        const Node d = p.At("default");
        switch (param.type) {
          case AnimatorParameterType::Bool:
          case AnimatorParameterType::Trigger:
            param.defaultBool = d.Bool();
            break;
          case AnimatorParameterType::Float:
            param.defaultFloat = d.Number();
            break;
          case AnimatorParameterType::Int:
            if (!d.json.is_number_integer()) d.Fail("a whole number");
            param.defaultInt = d.json.get<int>();
            break;
        }
      }
      ctrl->parameters.push_back(std::move(param));
    }
  }

  if (!root.Has("layers")) root.Fail("\"layers\"");
  const Node layers = root.At("layers");
  if (layers.Array() == 0) layers.Fail("at least one layer");
  for (size_t li = 0, nl = layers.Array(); li < nl; ++li) {
    const Node l = layers.At(li);
    l.Object({"name", "weight", "ikPass", "mask", "defaultState", "states", "transitions"});
    AnimatorLayer layer;
    layer.name = l.Has("name") ? l.At("name").Text() : fmt::format("Layer {}", li);
    // The first layer is the base: full weight unless the file says otherwise.
    layer.defaultWeight = l.NumberOr("weight", li == 0 ? 1.0f : 0.0f);
    if (layer.defaultWeight < 0.0f || layer.defaultWeight > 1.0f) l.At("weight").Fail("a weight from 0 to 1");
    layer.ikPass = l.BoolOr("ikPass", false);
    if (l.Has("mask")) {
      const Node m = l.At("mask");
      for (size_t i = 0, n = m.Array(); i < n; ++i) layer.mask.push_back(m.At(i).Text());
    }
    if (!l.Has("states")) l.Fail("\"states\"");
    const Node states = l.At("states");
    if (states.Array() == 0) states.Fail("at least one state");
    for (size_t si = 0, ns = states.Array(); si < ns; ++si) {
      const Node s = states.At(si);
      s.Object({"name", "clip", "blendParameter", "blend", "speed", "speedParameter"});
      AnimatorState state;
      if (!s.Has("name")) s.Fail("a \"name\"");
      state.name = s.At("name").Text();
      for (const auto& other : layer.states)
        if (other.name == state.name) s.At("name").Fail(fmt::format("a new state name, \"{}\" repeats", state.name));
      state.speed = s.NumberOr("speed", 1.0f);
      if (s.Has("speedParameter"))
        state.speedParameter = paramAt(s.At("speedParameter"), AnimatorParameterType::Float, "a float parameter");
      if (s.Has("clip") == s.Has("blend")) s.Fail("either a \"clip\" or a \"blend\"");
      if (s.Has("clip")) {
        state.clip = clipAt(s.At("clip"));
      } else {
        if (!s.Has("blendParameter")) s.Fail("a \"blendParameter\" for the blend");
        state.blendParameter = paramAt(s.At("blendParameter"), AnimatorParameterType::Float, "a float parameter");
        const Node b = s.At("blend");
        if (b.Array() == 0) b.Fail("at least one motion");
        for (size_t mi = 0, nm = b.Array(); mi < nm; ++mi) {
          const Node m = b.At(mi);
          m.Object({"clip", "threshold"});
          if (!m.Has("clip") || !m.Has("threshold")) m.Fail("a \"clip\" and a \"threshold\"");
          state.blend.push_back({clipAt(m.At("clip")), m.At("threshold").Number()});
        }
      }
      layer.states.push_back(std::move(state));
    }
    auto stateAt = [&](const Node& n) {
      const std::string name = n.Text();
      for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
      n.Fail(fmt::format("a state of layer \"{}\", \"{}\" is not one", layer.name, name));
    };
    layer.defaultState = l.Has("defaultState") ? stateAt(l.At("defaultState")) : 0;
    if (l.Has("transitions")) {
      const Node ts = l.At("transitions");
      for (size_t ti = 0, nt = ts.Array(); ti < nt; ++ti) {
        const Node t = ts.At(ti);
        t.Object({"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
        AnimatorTransition tr;
        if (!t.Has("from") || !t.Has("to")) t.Fail("a \"from\" state (or \"*\" for any state) and a \"to\" state");
        tr.from = t.At("from").Text() == "*" ? AnimatorTransition::kAnyState : stateAt(t.At("from"));
        tr.to = stateAt(t.At("to"));
        tr.hasExitTime = t.Has("exitTime");
        tr.exitTime = t.NumberOr("exitTime", 1.0f);
        if (tr.exitTime < 0.0f) t.At("exitTime").Fail("an exit time of 0 or more");
        tr.duration = t.NumberOr("duration", tr.duration);
        if (tr.duration < 0.0f) t.At("duration").Fail("a duration of 0 or more seconds");
        tr.canTransitionToSelf = t.BoolOr("canTransitionToSelf", false);
        if (t.Has("conditions")) {
          const Node cs = t.At("conditions");
          for (size_t ci = 0, nc = cs.Array(); ci < nc; ++ci) {
            const Node c = cs.At(ci);
            c.Object({"parameter", "mode", "value"});
            if (!c.Has("parameter")) c.Fail("a \"parameter\"");
            AnimatorCondition cond;
            const std::string name = c.At("parameter").Text();
            cond.parameter = ctrl->FindParameter(name);
            if (cond.parameter < 0) c.At("parameter").Fail(fmt::format("a declared parameter, \"{}\" is not one", name));
            const auto type = ctrl->parameters[static_cast<size_t>(cond.parameter)].type;
            const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            cond.mode = c.Has("mode") ? Mode(c.At("mode")) : (flag ? ConditionMode::If : ConditionMode::Greater);
            cond.threshold = c.NumberOr("value", 0.0f);
            tr.conditions.push_back(cond);
          }
        }
        if (!tr.hasExitTime && tr.conditions.empty()) t.Fail("conditions or an \"exitTime\" (else it would fire every frame)");
        layer.transitions.push_back(std::move(tr));
      }
    }
    ctrl->layers.push_back(std::move(layer));
  }
  if (std::string why = ctrl->Validate(); !why.empty()) throw Refused{"", why};
  return ctrl;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("the file cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& file, LoadErrors& errors) {
  try {
    return ReadClip(ParseText(text), file);
  } catch (const Refused& r) {
    errors.Add(file, r.place, r.message);
  } catch (const Json::exception& e) {
    errors.Add(file, "", e.what());
  }
  return nullptr;
}

std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& file,
                                                            const ClipResolver& clips, LoadErrors& errors) {
  try {
    return ReadController(ParseText(text), file, clips);
  } catch (const Refused& r) {
    errors.Add(file, r.place, r.message);
  } catch (const Json::exception& e) {
    errors.Add(file, "", e.what());
  }
  return nullptr;
}

void RegisterAnimationLoaders() {
  Resources::RegisterLoader<AnimationClip>(
      "animation clip", ".json",
      [](const std::filesystem::path& file, const std::string& resourcePath, LoadErrors& errors) {
        auto clip = ParseAnimationClip(ReadFile(file), file.string(), errors);
        if (clip) clip->name = resourcePath;
        return clip;
      });
  Resources::RegisterLoader<AnimatorController>(
      "animation controller", ".json",
      [](const std::filesystem::path& file, const std::string& resourcePath, LoadErrors& errors) {
        auto ctrl = ParseAnimatorController(
            ReadFile(file), file.string(),
            [](const std::string& clipPath, LoadErrors& clipErrors) -> std::shared_ptr<const AnimationClip> {
              return Resources::Load<AnimationClip>(clipPath, clipErrors);
            },
            errors);
        if (ctrl) ctrl->name = resourcePath;
        return ctrl;
      });
}

}  // namespace engine
