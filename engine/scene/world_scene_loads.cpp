// Scene loads inside a running world: the old scene's objects go, the kept
// ones stay, and listeners hear of the new scene once it is in place.
#include "engine/log/log.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <utility>

namespace engine {

void World::KeepOnSceneLoad(GameObject* object) {
  if (!object || !object->IsAlive() || &object->world() != this) return;
  if (object->transform().parent()) {
    log::Warn("'{}' is not a root object; only roots are kept across scene loads", object->name());
    return;
  }
  if (!IsKeptOnSceneLoad(object)) keptOnSceneLoad_.emplace_back(object);
}

bool World::IsKeptOnSceneLoad(const GameObject* object) const {
  return object && std::any_of(keptOnSceneLoad_.begin(), keptOnSceneLoad_.end(),
                               [&](const Ref<GameObject>& r) { return r.get() == object; });
}

void World::UnloadSceneObjects() {
  // Entries of objects that are gone would pile up over many loads.
  keptOnSceneLoad_.erase(std::remove_if(keptOnSceneLoad_.begin(), keptOnSceneLoad_.end(),
                                        [](const Ref<GameObject>& r) { return !r; }),
                         keptOnSceneLoad_.end());
  // A callback may destroy or create roots, so the list is read afresh each time.
  for (;;) {
    GameObject* going = nullptr;
    for (Transform* r : roots_)
      if (!IsKeptOnSceneLoad(&r->gameObject())) {
        going = &r->gameObject();
        break;
      }
    if (!going) break;
    DestroyImmediate(going);
  }
  // Delayed destructions of the old scene's objects have nothing left to do.
  destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                     [](const PendingDestroy& p) { return !p.object && !p.component; }),
                      destroyQueue_.end());
  CompactDispatch();
}

void World::RequestSceneLoad(std::function<void(World&)> load) { pendingSceneLoad_ = std::move(load); }

int World::AddSceneLoadedListener(SceneLoadedListener listener) {
  const int id = nextSceneListenerId_++;
  sceneLoadedListeners_.emplace_back(id, std::move(listener));
  return id;
}

void World::RemoveSceneLoadedListener(int id) {
  sceneLoadedListeners_.erase(std::remove_if(sceneLoadedListeners_.begin(), sceneLoadedListeners_.end(),
                                             [id](const auto& entry) { return entry.first == id; }),
                              sceneLoadedListeners_.end());
}

void World::NotifySceneLoaded(int buildIndex) {
  // A listener may add or remove listeners: tell the ones present now, each
  // only while it is still listed.
  std::vector<int> ids;
  for (const auto& entry : sceneLoadedListeners_) ids.push_back(entry.first);
  for (int id : ids) {
    auto it = std::find_if(sceneLoadedListeners_.begin(), sceneLoadedListeners_.end(),
                           [id](const auto& entry) { return entry.first == id; });
    if (it == sceneLoadedListeners_.end()) continue;
    SceneLoadedListener listener = it->second;  // a copy: the list may change under it
    listener(buildIndex);
  }
}

}  // namespace engine
