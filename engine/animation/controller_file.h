#pragma once
// An animation controller as its content file writes it (docs/animation.md),
// read through the field registry, and the checks that turn it into a
// controller: states, parameters and clips are named in the file and become
// indices and shared clips here, each name checked where it is written.
// A parameter's "default" takes the parameter's kind, so the loader takes it
// aside before the fields are read (AssetFileReader::SetAside).
#include "engine/animation/animator_controller.h"
#include "engine/assets/asset_file_reader.h"
#include "engine/scene/field_visitor.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Finds a clip by resource path for a controller being read; null with the
// reason in `errors`.
using ClipResolver =
    std::function<std::shared_ptr<const AnimationClip>(const std::string& resourcePath, LoadErrors& errors)>;

struct ControllerFile {
  struct Parameter {
    std::string name;
    AnimatorParameterType type = kNoType;
    void VisitFields(FieldVisitor& v);
  };
  struct Condition {
    std::string parameter;
    ConditionMode mode = kNoMode;  // by the parameter's kind when left out
    float value = 0.0f;
    void VisitFields(FieldVisitor& v);
  };
  struct Transition {
    std::string from;  // "*" for any state
    std::string to;
    std::vector<Condition> conditions;
    float exitTime = Missing();
    float duration = AnimatorTransition{}.duration;
    bool canTransitionToSelf = false;
    void VisitFields(FieldVisitor& v);
  };
  struct Motion {
    std::string clip;
    float threshold = Missing();
    void VisitFields(FieldVisitor& v);
  };
  struct State {
    std::string name;
    std::string clip;
    std::string blendParameter;
    std::vector<Motion> blend;
    float speed = 1.0f;
    std::string speedParameter;
    void VisitFields(FieldVisitor& v);
  };
  struct Layer {
    std::string name;              // "Layer <index>" when left out
    float weight = Missing();      // 1 for the first layer, else 0, when left out
    bool ikPass = false;
    std::vector<std::string> mask;
    std::string defaultState;      // the first state when left out
    std::vector<State> states;
    std::vector<Transition> transitions;
    void VisitFields(FieldVisitor& v);
  };

  std::vector<Parameter> parameters;
  std::vector<Layer> layers;

  void VisitFields(FieldVisitor& v);
  // The controller, or null with the problems reported through `reader`.
  // `defaults` holds each parameter's default as set aside.
  std::shared_ptr<AnimatorController> Build(AssetFileReader& reader,
                                            const std::vector<std::optional<AssetFileReader::Json>>& defaults,
                                            const ClipResolver& clips) const;

  // Values no reader yields, marking what the file left out.
  static constexpr AnimatorParameterType kNoType = static_cast<AnimatorParameterType>(-1);
  static constexpr ConditionMode kNoMode = static_cast<ConditionMode>(-1);
  static float Missing();
};

}  // namespace engine
