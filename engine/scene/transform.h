#pragma once
// Placement of an object: local position, rotation and scale relative to its
// parent, with ordered children (the order is also the UI drawing order).
#include "engine/math/math.h"
#include "engine/scene/component.h"

#include <span>
#include <string_view>
#include <vector>

namespace engine {

class Transform final : public Component {
  ENGINE_COMPONENT(Transform)

 public:
  // --- local placement ---
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

  // Local values for many transforms at once, as an animated skeleton writes
  // them: each changed subtree is touched once, not once per bone on the way
  // down. A write leaves out what its flags do not set.
  struct LocalWrite {
    Transform* transform = nullptr;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    bool setPosition = false, setRotation = false;
  };
  static void WriteLocals(std::span<const LocalWrite> writes);

  // --- world placement ---
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

  Vec3 forward() const { return rotation() * axis::kForward; }
  Vec3 right() const { return rotation() * axis::kRight; }
  Vec3 up() const { return rotation() * axis::kUp; }
  void SetForward(const Vec3& f) { SetRotation(LookRotation(f)); }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;

  // Points take position, rotation and scale; directions only rotation;
  // vectors rotation and scale.
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(const Vec3& v) const;
  Vec3 InverseTransformVector(const Vec3& v) const;

  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  // Turns by Euler degrees about the object's own axes.
  void Rotate(const Vec3& degrees) { SetLocalRotation(localRotation_ * Euler(degrees)); }
  void LookAt(const Vec3& worldPoint, const Vec3& up = axis::kUp);

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // With keepWorld the object stays where it is in the world; otherwise its
  // local values are kept and it moves with its new parent.
  void SetParent(Transform* parent, bool keepWorld = true);
  Transform* root();
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const { return children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  // Finds a descendant by a '/'-separated path of names, or nullptr.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;

  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Moves to the end of its siblings: drawn on top in the UI.
  void SetAsLastSibling();

  // Bumped on every change of this transform or an ancestor; systems use it to
  // skip work for objects that did not move.
  uint64_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class World;
  std::vector<Transform*>& SiblingList();
  void Touch();

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  bool beingWritten_ = false;  // within WriteLocals only
  std::vector<Transform*> children_;
  uint64_t version_ = 0;
  // World placement remembered for the version it was worked out at: a move of
  // this transform or an ancestor bumps the version, so a stale answer is never
  // returned.
  mutable uint64_t positionAt_ = kNotCached, rotationAt_ = kNotCached, scaleAt_ = kNotCached;
  mutable Vec3 worldPosition_{0.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1.0f};
  // The whole map to the world and back, so a point goes through one matrix
  // instead of a walk up the parents (deep bones are asked many times a step).
  struct Affine {
    glm::mat3 linear{1.0f};
    Vec3 offset{0.0f};
    Vec3 operator()(const Vec3& p) const { return linear * p + offset; }
  };
  const Affine& ToWorld() const;
  const Affine& ToLocal() const;
  mutable uint64_t toWorldAt_ = kNotCached, toLocalAt_ = kNotCached;
  mutable Affine toWorld_, toLocal_;
  static constexpr uint64_t kNotCached = ~uint64_t{0};
};

}  // namespace engine

// Hierarchy lookups of GameObject, defined here where Transform is complete.
namespace engine {

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (Transform* t = transform_; t; t = t->parent()) {
    GameObject& go = t->gameObject();
    if (!includeInactive && !go.activeInHierarchy()) continue;
    if (T* c = go.GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (Transform* child : transform_->children())
    if (T* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto visit = [&](auto& self, const GameObject& go) -> void {
    if (!includeInactive && !go.activeInHierarchy()) return;
    go.ForEachComponent<T>([&](T* c) { out.push_back(c); });  // no list of its own per object
    for (Transform* child : go.transform().children()) self(self, child->gameObject());
  };
  visit(visit, *this);
  return out;
}

}  // namespace engine
