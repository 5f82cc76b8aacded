#pragma once
// A world is one loaded scene: it owns its objects, clocks, input state,
// routines and systems, and runs the frame loop (docs/engine.md, "Frame").
#include "engine/input/input.h"
#include "engine/routines/routine_scheduler.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_settings.h"
#include "engine/scene/system.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the game code is running in (the last one made current).
  static World* Current();
  void MakeCurrent();

  Time& time() { return time_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Screen& screen() { return screen_; }
  RoutineScheduler& routines() { return routines_; }
  SceneSettings& settings() { return settings_; }

  // --- objects ---
  GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Deferred to the end of the frame; the object's children go with it.
  void Destroy(GameObject* object, float delaySeconds = 0.0f);
  void Destroy(Component* component);
  // At once, for editing tools and teardown.
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);

  // While a Construction is alive, new components are not woken; when the
  // outermost one ends, every object built inside it is woken in creation
  // order (Awake then OnEnable per component), so fields set during
  // construction are in place before any callback runs.
  class Construction {
   public:
    explicit Construction(World& world);
    ~Construction();
    Construction(const Construction&) = delete;
    Construction& operator=(const Construction&) = delete;

   private:
    World& world_;
  };

  // --- scene loads ---
  // A root object marked here is carried over when another scene is loaded
  // into this world; everything else goes with the old scene. Only roots can
  // be carried: a child would lose the parent it was laid out under.
  void KeepOnSceneLoad(GameObject* object);
  bool IsKeptOnSceneLoad(const GameObject* object) const;
  // Takes down, at once, every root object that is not kept (the old scene).
  void UnloadSceneObjects();
  // Runs `load` at the very end of this frame, after deferred destruction,
  // so no callback of the old scene is in the middle of running. A second
  // request in the same frame replaces the first.
  void RequestSceneLoad(std::function<void(World&)> load);
  bool hasPendingSceneLoad() const { return static_cast<bool>(pendingSceneLoad_); }
  // Told the build index of each scene loaded into this world after the first.
  using SceneLoadedListener = std::function<void(int buildIndex)>;
  int AddSceneLoadedListener(SceneLoadedListener listener);
  void RemoveSceneLoadedListener(int id);
  void NotifySceneLoaded(int buildIndex);
  size_t sceneLoadedListenerCount() const { return sceneLoadedListeners_.size(); }
  // The running scene's file, held while its objects are in this world, so
  // loading the same scene again does not read and parse it again.
  void HoldSceneAsset(std::shared_ptr<const void> asset) { sceneAsset_ = std::move(asset); }

  const std::vector<Transform*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  // Remembered per type until the world's structure next changes, so asking
  // every frame costs no walk of the scene.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // By name, or by a '/'-separated path from a root; active objects only.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

  // --- systems ---
  template <class T>
  T& GetSystem();
  template <class T>
  T* FindSystem() const;

  // --- the frame ---
  // One frame of the given real length (see docs/engine.md for the order).
  void RunFrame(float realDeltaSeconds);
  // Tells every started, enabled behaviour that the application lost or regained the foreground.
  void NotifyApplicationPause(bool paused);

  size_t behaviourCount() const { return behaviours_.size() - freeDispatchSlots_; }
  // True while the destructor takes the objects down; systems use it to skip
  // callbacks that would reach objects already on their way out.
  bool isTearingDown() const { return tearingDown_; }

  // --- soundness (docs/engine.md, "Assertions and validation") ---
  // One line per broken link: parent and child lists that disagree, a component
  // listed on one object that names another as its owner, a routine whose owner
  // is not a live component of a live object, a dispatch slot that lost its
  // behaviour, and whatever each system reports. Empty when the world is sound.
  std::vector<std::string> Validate() const;
  // Every world alive now, oldest first.
  static std::vector<World*> Live();
  // Told the problem lines of a world found unsound as it is destroyed. Builds
  // with assertions fail one by default; elsewhere nothing checks unless a
  // handler is set (the test suite sets one that fails the running test).
  using ProblemHandler = void (*)(const std::vector<std::string>& problems);
  // Returns the handler it replaces.
  static ProblemHandler SetDestroyCheck(ProblemHandler handler);

 private:
  friend class GameObject;
  friend class Component;
  friend class Behaviour;
  friend class Transform;

  void Register(GameObject* object, bool asRoot);
  void ComponentAdded(Component& c);
  void Wake(GameObject& go);
  void UpdateEffective(Component& c);
  void PropagateActivity(GameObject& go);
  void RemoveRoot(Transform* t);
  void AddRoot(Transform* t);

  void RegisterBehaviour(Behaviour& b);
  void UnregisterBehaviour(Behaviour& b);
  void FlushStarts();
  void Dispatch(void (Behaviour::*callback)());
  void CompactDispatch();
  void ProcessDestroyQueue();
  // Frees up to `most` of the objects Destroy took down; the frame loop frees
  // kFreedPerFrame a frame, the teardown all. A level torn down is thousands
  // of objects, and handing their memory back was a tenth of the frame that
  // switches levels.
  void FreeDestroyed(size_t most);

  template <class F>
  void Traverse(bool includeInactive, F&& f) const;
  // A change that could make a scene search find differently: among one object's own
  // components, or anywhere in a subtree.
  void ObjectChanged(const GameObject& go);
  void SubtreeChanged(const Transform& root);

  // FindObjectsOfType's answers (as void* of each T*), by type, with and without inactive objects.
  // A change marks stale only the answers for types that the objects it touched hold, so bullets
  // coming and going do not send every search round the whole scene again.
  struct FoundList {
    bool stale = true;
    bool (*holds)(const GameObject&) = nullptr;  // has a component that is this list's type
    std::vector<void*> found;
  };
  mutable std::unordered_map<std::type_index, FoundList> found_[2];

  Time time_;
  Input input_;
  Screen screen_;
  SceneSettings settings_;
  RoutineScheduler routines_{time_};

  std::vector<std::unique_ptr<GameObject>> objects_;
  // Destroyed objects, already dead to every reference and out of every list,
  // waiting to be freed, children before their parents.
  static constexpr size_t kFreedPerFrame = 1024;
  std::vector<std::unique_ptr<GameObject>> freeLater_;
  size_t freeLaterNext_ = 0;
  bool freeingLater_ = false;  // set while the destroy queue is worked through
  std::vector<Transform*> roots_;
  std::vector<Behaviour*> behaviours_;
  size_t freeDispatchSlots_ = 0;
  std::vector<Ref<Behaviour>> pendingStart_;

  int constructionDepth_ = 0;
  std::vector<Ref<GameObject>> constructed_;

  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double at = 0;
  };
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<std::unique_ptr<System>> systems_;
  bool tearingDown_ = false;

  std::vector<Ref<GameObject>> keptOnSceneLoad_;
  std::function<void(World&)> pendingSceneLoad_;
  std::shared_ptr<const void> sceneAsset_;
  std::vector<std::pair<int, SceneLoadedListener>> sceneLoadedListeners_;
  int nextSceneListenerId_ = 1;
};

template <class F>
void World::Traverse(bool includeInactive, F&& f) const {
  // Depth-first in hierarchy order, so "the first one" is stable.
  auto visit = [&](auto& self, Transform* t) -> bool {
    GameObject& go = t->gameObject();
    if (!includeInactive && !go.activeInHierarchy()) return false;
    if (go.isDestroying()) return false;
    if (f(go)) return true;
    for (size_t i = 0; i < t->childCount(); ++i)
      if (self(self, t->GetChild(i))) return true;
    return false;
  };
  for (size_t i = 0; i < roots_.size(); ++i)
    if (visit(visit, roots_[i])) return;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  Traverse(includeInactive, [&](GameObject& go) {
    found = go.GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  FoundList& list = found_[includeInactive ? 1 : 0][std::type_index(typeid(T))];
  if (list.stale) {
    list.holds = [](const GameObject& go) {
      bool any = false;
      go.ForEachComponent<T>([&](T*) { any = true; });
      return any;
    };
    list.found.clear();
    Traverse(includeInactive, [&](GameObject& go) {
      go.ForEachComponent<T>([&](T* c) { list.found.push_back(static_cast<void*>(c)); });
      return false;
    });
    list.stale = false;
  }
  std::vector<T*> out;
  out.reserve(list.found.size());
  for (void* c : list.found) out.push_back(static_cast<T*>(c));
  return out;
}

template <class T>
T& World::GetSystem() {
  if (T* s = FindSystem<T>()) return *s;
  auto owned = std::make_unique<T>(*this);
  T& ref = *owned;
  systems_.push_back(std::move(owned));
  return ref;
}

template <class T>
T* World::FindSystem() const {
  // Asked for on every physics query and setting: the exact type first, since a
  // dynamic_cast that fails walks the class tree, once for each system passed.
  for (const auto& s : systems_)
    if (const System* system = s.get(); typeid(*system) == typeid(T)) return static_cast<T*>(s.get());
  for (const auto& s : systems_)
    if (auto* t = dynamic_cast<T*>(s.get())) return t;
  return nullptr;
}

}  // namespace engine
