#pragma once
// A component is one piece of behaviour or data on a scene object. Lifecycle
// callbacks are virtual with empty defaults; the world calls them in the order
// its frame loop documents (see docs/engine.md).
#include "engine/routines/routine.h"
#include "engine/scene/object.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;
class Time;
class Collider;
struct Collision;
class FieldVisitor;

// Declares a component's type name, used by content files and bound actions.
#define ENGINE_COMPONENT(TypeNameIdentifier)                          \
 public:                                                              \
  static constexpr const char* StaticTypeName() { return #TypeNameIdentifier; } \
  const char* TypeName() const override { return StaticTypeName(); }           \
                                                                      \
 private:

class Component : public Object {
 public:
  ~Component() override;

  virtual const char* TypeName() const = 0;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;
  Time& time() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an active object, and awake.
  bool isActiveAndEnabled() const { return effective_; }

  // Lookups on the same object, its ancestors and its descendants.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Routines owned by this component. The first step runs at once; the
  // returned handle is empty when the routine finished without waiting.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();
  bool IsRunning(const RoutineHandle& handle) const;

  // --- lifecycle ---
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Authored fields changed in an editing tool.
  virtual void OnValidate() {}
  // Authored fields, declared once for loading, copying and the editing tools.
  virtual void VisitFields(FieldVisitor&) {}

  // --- contacts (delivered by the physics system) ---
  virtual void OnCollisionEnter(const Collision&) {}
  // The empty stay handlers mark the component as not listening, so the
  // physics system stops calling them each step; an override never calls them.
  virtual void OnCollisionStay(const Collision&) { deafToCollisionStay_ = true; }
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) { deafToTriggerStay_ = true; }
  virtual void OnTriggerExit(Collider&) {}

  // False once the default handler has run: the component's type has none of its own.
  bool hearsCollisionStay() const { return !deafToCollisionStay_; }
  bool hearsTriggerStay() const { return !deafToTriggerStay_; }

  // --- animation: after the pose is sampled, per animator layer ---
  virtual void OnAnimatorIK(int /*layerIndex*/) {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  friend class RoutineScheduler;
  // Whether this type takes part in per-frame dispatch (Behaviour does).
  virtual bool IsDispatched() const { return false; }
  virtual void OnEffectiveChanged(bool /*active*/) {}

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool effective_ = false;
  bool awoken_ = false;
  bool destroyed_ = false;
  bool deafToCollisionStay_ = false;
  bool deafToTriggerStay_ = false;
  std::vector<detail::RoutineRecord*> routines_;
};

}  // namespace engine

#include "engine/scene/game_object.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
