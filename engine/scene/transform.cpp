#include "engine/scene/transform.h"

#include "engine/debug/assert.h"
#include "engine/debug/guard.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

void Transform::Touch() {
  scene_changes::Note();
  ++version_;
  for (Transform* c : children_) c->Touch();
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = Normalized(q);
  Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Touch();
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  if (positionAt_ != version_) {
    worldPosition_ = parent_->TransformPoint(localPosition_);
    positionAt_ = version_;
  }
  return worldPosition_;
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (rotationAt_ != version_) {
    worldRotation_ = Normalized(parent_->rotation() * localRotation_);
    rotationAt_ = version_;
  }
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  if (scaleAt_ != version_) {
    worldScale_ = parent_->lossyScale() * localScale_;
    scaleAt_ = version_;
  }
  return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(const Quat& q) {
  localRotation_ = parent_ ? Normalized(glm::inverse(parent_->rotation()) * q) : Normalized(q);
  Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  // Neither local value depends on the other, so the subtree is touched once.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ ? Normalized(glm::inverse(parent_->rotation()) * q) : Normalized(q);
  Touch();
}

Mat4 Transform::localToWorldMatrix() const {
  const Mat4 local = Compose(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& p) const {
  const Vec3 local = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

namespace {
Vec3 SafeDivide(const Vec3& v, const Vec3& s) {
  auto d = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  return SafeDivide(glm::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vec3 Transform::TransformVector(const Vec3& v) const {
  const Vec3 local = localRotation_ * (localScale_ * v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vec3 Transform::InverseTransformVector(const Vec3& v) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  return SafeDivide(glm::inverse(localRotation_) * inParent, localScale_);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 d = worldPoint - position();
  if (glm::dot(d, d) > 1e-12f) SetRotation(LookRotation(d, up));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

std::vector<Transform*>& Transform::SiblingList() {
  return parent_ ? parent_->children_ : gameObject().world().roots_;
}

size_t Transform::GetSiblingIndex() const {
  auto& list = const_cast<Transform*>(this)->SiblingList();
  return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  auto& list = SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  gameObject().world().SubtreeChanged(*this);
  list.erase(it);
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
  auto& list = SiblingList();
  SetSiblingIndex(list.size());
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a loop
  PELLOMAR_ASSERT(!newParent || &newParent->gameObject().world() == &gameObject().world(),
                  "'{}' moved under an object of another world", gameObject().name());
  // An object on its way out is freed with the subtree it had when its
  // destruction began, so neither it nor anything new may move in or out.
  if (!debug::Accept(!gameObject().isDestroying(), "'{}' is being destroyed and keeps its parent",
                     gameObject().name()))
    return;
  if (newParent && !debug::Accept(!newParent->gameObject().isDestroying(),
                                  "'{}' cannot move under '{}', which is being destroyed", gameObject().name(),
                                  newParent->gameObject().name()))
    return;
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  World& w = gameObject().world();
  w.SubtreeChanged(*this);
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  } else {
    w.RemoveRoot(this);
  }
  parent_ = newParent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    w.AddRoot(this);

  if (keepWorld) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ ? Normalized(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  Touch();
  w.PropagateActivity(gameObject());
}

}  // namespace engine
