#pragma once
// Scene-wide components store themselves when created; Main() returns the
// stored one or finds the first in the current world. A stored instance from
// another (or a destroyed) world is never returned.
#include "engine/scene/world.h"

namespace engine {

template <class T>
class SceneSingleton {
 public:
  static T* Main() {
    World* w = World::Current();
    if (T* t = stored_.get(); t && &t->world() == w) return t;
    stored_ = w ? w->FindObjectOfType<T>(true) : nullptr;
    return stored_.get();
  }
  static void Store(T* instance) { stored_ = instance; }
  static void Clear() { stored_.Reset(); }

 private:
  static inline Ref<T> stored_;
};

}  // namespace engine
