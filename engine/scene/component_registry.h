#pragma once
// Component types by name, for content files. Each module registers its types
// from an explicit function (RegisterPhysicsComponents() and so on) that the
// game calls at start-up: static initialisers in a static library are dropped
// by the linker when nothing else in their file is used.
#include "engine/scene/game_object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ComponentRegistry {
 public:
  // Adds a component of the type to an object (inside the caller's construction).
  using Factory = Component* (*)(GameObject& object);

  template <class T>
  static void Register() {
    Register(T::StaticTypeName(), [](GameObject& go) -> Component* { return go.AddComponent<T>(); });
  }
  // A second registration under the same name replaces the first.
  static void Register(std::string_view typeName, Factory factory);
  static Factory Find(std::string_view typeName);
  static std::vector<std::string> Names();
};

}  // namespace engine
