#pragma once
// An animation clip as its content file writes it (docs/animation.md), read
// through the field registry, and the checks that turn it into a clip:
//   {"type": "AnimationClip", "loop": true, "length": 0.6,
//    "curves": [{"path": "Hips", "position": [[time, x, y, z], ...],
//                "rotation": [[time, x, y, z] (Euler degrees) or [time, x, y, z, w], ...]}],
//    "events": [{"time": 0.58, "function": "InvokeEvent", "argument": 1}]}
// An event's argument may be of several kinds, so the loader takes it aside
// before the fields are read (AssetFileReader::SetAside) and hands it to Build.
#include "engine/animation/animation_clip.h"
#include "engine/assets/asset_file_reader.h"
#include "engine/scene/field_visitor.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ClipFile {
  struct Curve {
    std::string path;
    std::vector<std::array<float, 4>> position;
    std::vector<std::vector<float>> rotation;
    void VisitFields(FieldVisitor& v);
  };
  struct Event {
    float time = Missing();
    std::string function;
    void VisitFields(FieldVisitor& v);
  };

  bool loop = false;
  float length = 0.0f;
  std::vector<Curve> curves;
  std::vector<Event> events;

  void VisitFields(FieldVisitor& v);
  // The clip, or null with the problems reported through `reader`.
  // `arguments` holds each event's argument as set aside.
  std::shared_ptr<AnimationClip> Build(AssetFileReader& reader,
                                       const std::vector<std::optional<AssetFileReader::Json>>& arguments) const;

  // No reader yields a NaN: it marks a number the file left out.
  static float Missing();
};

}  // namespace engine
