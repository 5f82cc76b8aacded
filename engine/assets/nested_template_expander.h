#pragma once
// Places copies of other templates inside the template being read: the
// placed template is loaded through the resource cache (parsed once however
// often it is placed), its prototypes are copied under the placement's parent
// in the reader's private world, and the placement's overrides are read onto
// the copy with the file's own field reader, so references in them resolve
// with the rest of the file. The format is in docs/content_format.md.
#include "engine/assets/json_field_reader.h"
#include "engine/assets/load_errors.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class GameObject;
class Template;
class Transform;

class NestedTemplateExpander {
 public:
  using Json = nlohmann::json;

  NestedTemplateExpander(Template& into, JsonFieldReader& reader, LoadErrors& errors);

  // A copy of the template `resourcePath` names, under `parent`; null, with
  // one error line at `place`, when it cannot be placed.
  GameObject* Place(const Json& resourcePath, Transform* parent, const std::string& place);
  // Reads {"Path/In/Copy": {"Component": {fields}}} onto the placed copy;
  // `path` is the placed root's path in the file.
  void Override(const Json& overrides, GameObject& placedRoot, const std::string& path);

  // Placements inside placements inside ... at most this deep.
  static constexpr int kMaxNesting = 16;
  // A template's objects, placed copies included, at most this many: a few
  // small files that place each other many times over cannot eat the memory.
  static constexpr size_t kMaxObjects = 100000;

 private:
  void OverrideObject(const Json& byType, GameObject& target, const std::string& objectPath);

  Template& into_;
  JsonFieldReader& reader_;
  LoadErrors& errors_;
};

}  // namespace engine
