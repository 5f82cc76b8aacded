/*
 * Keeps each transform's local placement as the source of truth and derives world placement from
 * it on demand. A setter stores local values, then Touch raises the version of the whole subtree;
 * the getters recompute through the parent chain when their remembered version differs from the
 * current one. World setters convert into the parent's space first and store local values too.
 * Hierarchy edits work on the sibling lists, which for parentless objects belong to the World, and
 * tell the World so its search lists and activity states follow.
 */
#include "engine/scene/transform.h"

#include "engine/debug/assert.h"
#include "engine/debug/guard.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

// Recurses because a cache is checked against its own transform's version only: a child that was
// not bumped would go on returning a placement worked out from the old parent.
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

void Transform::WriteLocals(std::span<const LocalWrite> writes) {
  for (const LocalWrite& w : writes) {
    if (w.setPosition) w.transform->localPosition_ = w.position;
    if (w.setRotation) w.transform->localRotation_ = Normalized(w.rotation);
    // All marks must be set before the next loop looks for marked ancestors, since the writes may
    // come in any order. With hip and knee both written, the knee finds the hip marked and is
    // skipped; the hip's Touch reaches it.
    w.transform->beingWritten_ = true;
  }
  // A written transform under another written one is in that one's subtree.
  for (const LocalWrite& w : writes) {
    bool covered = false;
    for (const Transform* t = w.transform->parent_; t && !covered; t = t->parent_) covered = t->beingWritten_;
    if (!covered) w.transform->Touch();
  }
  // A mark left behind would make a later call treat this transform as covered and skip a needed
  // Touch.
  for (const LocalWrite& w : writes) w.transform->beingWritten_ = false;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  if (positionAt_ != version_) {
    worldPosition_ = parent_->ToWorld()(localPosition_);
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

// Multiplies scales axis by axis and ignores rotations between levels, so the skew of a rotated
// child under an unevenly scaled parent does not show here, though ToWorld carries it.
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
  // Solves parent rotation * local = q for local, hence the inverse on the left.
  localRotation_ = parent_ ? Normalized(glm::inverse(parent_->rotation()) * q) : Normalized(q);
  Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  // Neither local value depends on the other, so the subtree is touched once.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ ? Normalized(glm::inverse(parent_->rotation()) * q) : Normalized(q);
  Touch();
}

namespace {
// Divides per axis and gives 0 where the divisor is 0, so no infinity or NaN comes from a
// flattened axis: (6, 4, 5) by (2, 0, 1) gives (3, 0, 5).
Vec3 SafeDivide(const Vec3& v, const Vec3& s) {
  auto d = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
// A zero scale flattens the axis: the way back puts points at 0 on it.
Vec3 SafeInverse(const Vec3& s) { return SafeDivide(Vec3{1.0f}, s); }
}  // namespace

const Transform::Affine& Transform::ToWorld() const {
  if (toWorldAt_ != version_) {
    glm::mat3 local = glm::mat3_cast(localRotation_);  // columns scaled: rotation after scale
    for (int c = 0; c < 3; ++c) local[c] *= localScale_[c];
    if (parent_) {
      const Affine& up = parent_->ToWorld();
      toWorld_.linear = up.linear * local;
      toWorld_.offset = up(localPosition_);
    } else {
      toWorld_.linear = local;
      toWorld_.offset = localPosition_;
    }
    toWorldAt_ = version_;
  }
  return toWorld_;
}

// Built from each level's own inverse instead of inverting ToWorld, so a zero scale stays finite.
// A point goes through the parent's map first, then loses the local position, rotation and scale;
// expanding back * (up(p) - localPosition_) gives the linear part and offset below.
const Transform::Affine& Transform::ToLocal() const {
  if (toLocalAt_ != version_) {
    const Vec3 inverseScale = SafeInverse(localScale_);
    glm::mat3 back = glm::mat3_cast(glm::inverse(localRotation_));  // rows scaled: unrotate, then unscale
    for (int c = 0; c < 3; ++c) back[c] *= inverseScale;
    if (parent_) {
      const Affine& up = parent_->ToLocal();
      toLocal_.linear = back * up.linear;
      toLocal_.offset = back * (up.offset - localPosition_);
    } else {
      toLocal_.linear = back;
      toLocal_.offset = back * -localPosition_;
    }
    toLocalAt_ = version_;
  }
  return toLocal_;
}

Mat4 Transform::localToWorldMatrix() const {
  const Affine& m = ToWorld();
  Mat4 out(m.linear);
  out[3] = glm::vec4(m.offset, 1.0f);
  return out;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& p) const { return ToWorld()(p); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return ToLocal()(p); }

Vec3 Transform::TransformVector(const Vec3& v) const { return ToWorld().linear * v; }

Vec3 Transform::InverseTransformVector(const Vec3& v) const { return ToLocal().linear * v; }

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 d = worldPoint - position();
  // The limit is on squared length: a target within about 1e-6 units gives no usable direction,
  // and the rotation stays as it is.
  if (glm::dot(d, d) > 1e-12f) SetRotation(LookRotation(d, up));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform, so it counts as a child of itself; SetParent relies on that
// to refuse parenting to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// An empty path gives this transform. "Arm/Hand" takes the first child named "Arm", then looks for
// "Hand" in it alone: a second "Arm" among the siblings is not tried.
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

// The index counts positions after this transform is taken out: in A, B, C, moving A to 1 gives B,
// A, C. Larger values are clamped to the end, which SetAsLastSibling uses.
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
  // Read before the links change, since these getters go through the old parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  World& w = gameObject().world();
  w.SubtreeChanged(*this);
  scene_changes::NoteParents();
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
    // Only the new parent's placement is read here; this transform's own caches are out of date
    // until Touch below.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ ? Normalized(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  Touch();
  // Comes last because waking or disabling components runs callbacks, which may destroy this
  // object; by then the links, local values and version are already settled.
  w.PropagateActivity(gameObject());
}

}  // namespace engine
