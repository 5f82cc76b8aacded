/*
 * Turns the fields read from an animation clip's content file into an AnimationClip. The
 * VisitFields methods tie the file's field names to members, and Build then checks and copies
 * curves and events. A bad value is reported through the reader with its place, such as
 * curves[0].rotation[2], and the loops go on, so one load can report several problems. Event
 * arguments arrive in a separate list matched to the events by index. The clip is finalized and
 * returned only if the reader is still ok at the end.
 */
#include "engine/animation/clip_file.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <limits>

namespace engine {
namespace {

using Json = AssetFileReader::Json;

// The field reader takes "Infinity" for numbers; no key or event time may be one.
bool AllFinite(const float* values, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// Lets a message show the whole offending key as an array.
Json AsJson(const float* values, size_t count) { return Json(std::vector<float>(values, values + count)); }

// A whole number stays whole, so a handler taking an int receives one.
bool ReadArgument(const Json& j, ActionArgument& out) {
  // The integer test comes before the general number test, which integers pass as well. So 3
  // becomes an int, 0.5 a float, and 3000000000, too big for an int, falls through to float.
  // Arrays and objects are refused.
  if (j.is_null()) {
    out = std::monostate{};
  } else if (j.is_boolean()) {
    out = j.get<bool>();
  } else if (j.is_number_integer() && j.get<int64_t>() >= INT_MIN && j.get<int64_t>() <= INT_MAX) {
    out = static_cast<int>(j.get<int64_t>());
  } else if (j.is_number() && std::isfinite(j.get<double>())) {
    out = j.get<float>();
  } else if (j.is_string()) {
    out = j.get<std::string>();
  } else {
    return false;
  }
  return true;
}

}  // namespace

// NaN is unequal even to itself, so test for this mark with std::isnan, not ==.
float ClipFile::Missing() { return std::numeric_limits<float>::quiet_NaN(); }

void ClipFile::Curve::VisitFields(FieldVisitor& v) {
  v.Field("path", path);
  v.Field("position", position);
  v.Field("rotation", rotation);
}

void ClipFile::Event::VisitFields(FieldVisitor& v) {
  v.Field("time", time);
  v.Field("function", function);
}

void ClipFile::VisitFields(FieldVisitor& v) {
  v.Field("loop", loop);
  v.Field("length", length);
  v.Field("curves", curves);
  v.Field("events", events);
}

std::shared_ptr<AnimationClip> ClipFile::Build(AssetFileReader& reader,
                                               const std::vector<std::optional<Json>>& arguments) const {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = reader.file();
  clip->loop = loop;
  // NaN fails the >= and infinity fails isfinite, so both halves are needed.
  if (!(length >= 0.0f) || !std::isfinite(length)) reader.Expected("length", "a length of 0 or more seconds", Json(length));

  for (size_t i = 0; i < curves.size(); ++i) {
    const Curve& c = curves[i];
    const std::string at = fmt::format("curves[{}]", i);
    for (size_t j = 0; j < i; ++j)
      if (curves[j].path == c.path)
        reader.Expected(at + ".path", fmt::format("a bone path not used before (curves[{}] has it)", j), Json(c.path));
    BoneCurve curve;
    curve.path = c.path;
    for (size_t k = 0; k < c.position.size(); ++k) {
      const auto& key = c.position[k];
      // Named only for a line about it.
      const auto place = [&] { return fmt::format("{}.position[{}]", at, k); };
      // The finite test goes first because a NaN time would pass the test for a negative one.
      if (!AllFinite(key.data(), 4))
        reader.Expected(place(), "finite numbers [time, x, y, z]", AsJson(key.data(), 4));
      else if (key[0] < 0.0f)
        reader.Expected(place(), "a key time of 0 or more", Json(key[0]));
      else
        curve.position.push_back({key[0], {key[1], key[2], key[3]}});
    }
    for (size_t k = 0; k < c.rotation.size(); ++k) {
      const auto& key = c.rotation[k];
      const auto place = [&] { return fmt::format("{}.rotation[{}]", at, k); };
      // A rotation key is a vector of any length, so its size must be settled before its elements
      // are read. An empty key ends here.
      if ((key.size() != 4 && key.size() != 5) || !AllFinite(key.data(), key.size())) {
        reader.Expected(place(), "[time, x, y, z] in Euler degrees or [time, x, y, z, w] as a quaternion",
                        AsJson(key.data(), key.size()));
        continue;
      }
      if (key[0] < 0.0f) {
        reader.Expected(place(), "a key time of 0 or more", Json(key[0]));
        continue;
      }
      // The size picks the form: [0.5, 0, 90, 0] is a key at 0.5 seconds with Euler angles 0, 90
      // and 0 degrees.
      if (key.size() == 4) {
        curve.rotation.push_back({key[0], Euler(key[1], key[2], key[3])});
        continue;
      }
      // The file puts w last but Quat takes it first, so [0, 0, 0, 0, 1] gives w = 1, no rotation.
      const Quat q{key[4], key[1], key[2], key[3]};
      // A quaternion this close to zero has no usable direction to normalize. Other lengths are
      // accepted and scaled to 1.
      if (glm::length(glm::vec4(q.x, q.y, q.z, q.w)) < 1e-6f)
        reader.Expected(place(), "a quaternion that is not zero", AsJson(key.data(), key.size()));
      else
        curve.rotation.push_back({key[0], Normalized(q)});
    }
    clip->curves.push_back(std::move(curve));
  }

  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    const std::string at = fmt::format("events[{}]", i);
    ClipEvent event;
    // Tested first, since NaN would also fail the range test and be reported as a bad value rather
    // than a missing one.
    if (std::isnan(e.time))
      reader.Fail(at, "expected a \"time\" in seconds, got nothing");
    else if (!(e.time >= 0.0f) || !std::isfinite(e.time))
      reader.Expected(at + ".time", "a time of 0 or more seconds", Json(e.time));
    event.time = e.time;
    if (e.function.empty()) reader.Fail(at + ".function", "expected the name of a method to call, got nothing");
    event.function = e.function;
    // The list may be shorter than the events or hold an empty entry; the event then keeps its
    // default argument.
    if (i < arguments.size() && arguments[i] && !ReadArgument(*arguments[i], event.argument))
      reader.Expected(at + ".argument", "a whole number, a number, true or false, a text or null", *arguments[i]);
    clip->events.push_back(std::move(event));
  }
  if (!reader.ok()) return nullptr;
  clip->Finalize(length);
  return clip;
}

}  // namespace engine
