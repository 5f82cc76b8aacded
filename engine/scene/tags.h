#pragma once
// Tags and physics layers are looked up by name in two project-wide registries.
// The engine names only its built-in layers (Default, TransparentFX, Ignore
// Raycast, Water, UI); the game defines the rest once at start-up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Tag = uint16_t;

class Tags {
 public:
  static constexpr Tag kUntagged = 0;
  // The id of a tag, registering it when it is new.
  static Tag Get(std::string_view name);
  static const std::string& Name(Tag tag);
};

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  // Names a layer slot (project-wide, before content naming it loads);
  // returns false when the slot is out of range.
  static bool Define(int layer, std::string_view name);
  // A mask with the bits of the named layers set (unknown names are skipped).
  static uint32_t Mask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
