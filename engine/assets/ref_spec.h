#pragma once
// A reference as a content file writes it: an object id or a path from a root,
// optionally naming one of the object's components. Files resolve them only
// once every object of the file exists. An id may go on into a placed copy of
// another template: [placement id, id in that template, ...].
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RefSpec {
  bool byId = true;
  uint64_t id = 0;
  std::string path;       // "Enemy/Body/Arm", first segment a root's name
  std::string component;  // type name, empty for "the natural target"
  std::vector<uint64_t> inside;  // ids within placed copies, after `id`

  std::string Describe() const;  // with the component
  std::string Where() const;     // the object only
};

}  // namespace engine
