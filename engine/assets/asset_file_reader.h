#pragma once
// The one way a content file holding a single asset (a material, a mesh, an
// animation clip or controller, a physic material, the scene list) is read: the text is parsed
// as JSON, the asset's fields are read through its VisitFields by the JSON
// field reader, and the loader's own checks (names that must match, values that
// must be in range) report in the same form as every other problem:
//
//   assets/Animations/Run.json: AnimationClip.curves[2].position[0][2]: expected a number, got "up"
//
// that is the file, the place (the asset's kind, then the field path) and what
// was expected. A file with any problem is refused whole.
#include "engine/assets/load_errors.h"
#include "engine/scene/field_visitor.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetFileReader {
 public:
  using Json = nlohmann::json;

  // `kind` names the asset in error lines ("Material", "AnimationClip").
  AssetFileReader(std::string file, std::string kind, LoadErrors& errors);
  ~AssetFileReader();

  // The whole file; false, with "cannot be opened", when it cannot be read.
  static bool ReadText(const std::filesystem::path& file, std::string& text, LoadErrors& errors);
  // nlohmann's parse message without its "[json.exception.parse_error.101] " tag.
  static std::string JsonMessage(const std::exception& e);

  // Whether a load was refused because the file says it is another kind
  // ("type": "AnimatorController" given to the clip or the material loader).
  static bool OfAnotherType(const LoadErrors& attempt);

  // Parses `text` as one JSON object. With `type`, the object must say
  // "type": type; that key is then the file's, not a field.
  bool Parse(std::string_view text, std::string_view type = {});
  // Takes `key` out of every object of the top-level list `list` before the
  // fields are read, for values whose kind depends on another field (a
  // parameter's default, an event's argument); one entry per element, empty
  // where the key is absent. The loader checks them itself.
  std::vector<std::optional<Json>> SetAside(std::string_view list, std::string_view key);
  // Reads the fields through `visit` (the asset's VisitFields).
  void ReadFields(const std::function<void(FieldVisitor&)>& visit);

  // A problem at `place` below the kind ("layers[0].states[1].clip"); an
  // empty place is the asset as a whole.
  void Fail(std::string_view place, const std::string& message);
  // "expected <what>, got <the value>".
  void Expected(std::string_view place, std::string_view what, const Json& got);

  // No problem so far in this file.
  bool ok() const { return errors_.size() == before_; }
  const std::string& file() const { return file_; }
  const std::string& kind() const { return kind_; }
  LoadErrors& errors() { return errors_; }

 private:
  std::string file_;
  std::string kind_;
  LoadErrors& errors_;
  size_t before_;
  Json json_;
};

}  // namespace engine
