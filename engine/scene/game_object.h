#pragma once
// A scene object: a name, a tag, a layer, an activity flag, a transform and a
// list of components. Objects are owned by their world.
#include "engine/scene/component_cast.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_changes.h"
#include "engine/scene/tags.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Transform;
class World;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }

  Tag tag() const { return tag_; }
  const std::string& tagName() const { return Tags::Name(tag_); }
  void SetTag(std::string_view name) { tag_ = Tags::Get(name); }
  void SetTag(Tag tag) { tag_ = tag; }
  bool CompareTag(std::string_view name) const { return Tags::Name(tag_) == name; }
  bool CompareTag(Tag tag) const { return tag_ == tag; }

  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    scene_changes::Note();
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // True while its destruction is carried out: from the first OnDisable it
  // causes until its memory goes. Such an object keeps its place in the
  // hierarchy, and what is made under it goes with it.
  bool isDestroying() const { return destroying_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !IsDetached(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    ForEachComponent<T>([&](T* t) { out.push_back(t); });
    return out;
  }
  // Calls f for each of the object's components that is a T, in order, without a list.
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !IsDetached(c.get())) f(t);
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World& world, std::string name);
  void Attach(std::unique_ptr<Component> component);
  static bool IsDetached(const Component* c);
  // Dead to every reference, itself and its components, before it is freed.
  void MarkGone();

  World* world_;
  std::string name_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  Tag tag_ = Tags::kUntagged;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool bornGoing_ = false;  // made under a parent already being destroyed
  size_t storeIndex_ = 0;
};

}  // namespace engine

// Pulls in Transform, which completes the hierarchy lookups above.
#include "engine/scene/transform.h"
