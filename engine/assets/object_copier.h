#pragma once
// Copies a live object tree (a template's prototype or any object in a world)
// in two passes: every object and component is created first, then every
// field is copied through VisitFields, with each reference into the copied
// tree remapped to its counterpart in the copy; references to anything
// outside the tree are kept as they are. The copy is built inside a
// World::Construction, so Awake and OnEnable run after all fields are set and
// before Copy returns.
#include "engine/math/math.h"

#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;

class ObjectCopier {
 public:
  struct Placement {
    Transform* parent = nullptr;
    // World position and rotation of the copy's root; when absent the root
    // keeps the source's local placement under the new parent.
    const Vec3* position = nullptr;
    const Quat* rotation = nullptr;
  };

  // Source and copy of every object, in creation order (when `created` is given).
  using Pairs = std::vector<std::pair<const GameObject*, GameObject*>>;

  static GameObject* Copy(const GameObject& source, World& world, const Placement& placement, Pairs* created = nullptr);
  // Several roots copied as one tree, so references between them are remapped too.
  static std::vector<GameObject*> CopyAll(const std::vector<const GameObject*>& sources, World& world,
                                          Transform* parent, Pairs* created = nullptr);
};

}  // namespace engine
