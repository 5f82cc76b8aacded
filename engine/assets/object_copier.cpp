/*
 * Copies object trees by letting components visit their fields twice. Builder walks the source
 * tree, creates the objects and components, and notes in a PointerRemap what they became.
 * CopyFields then visits a source component with Capture, which records its fields on a tape, and
 * visits the new component with Apply, which reads the tape back in the same order. Build has to
 * finish for the whole tree before CopyFields starts, because a reference may lead to an object
 * created later. Both entry points hold a World::Construction open around the two passes.
 */
#include "engine/assets/object_copier.h"

#include "engine/assets/pointer_remap.h"
#include "engine/log/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/world.h"

#include <unordered_map>

namespace engine {
namespace {

// One visited leaf of the source, in visit order. Values that arrive as
// converted temporaries (numbers, enums) are held by value; the rest point at
// the source's own field.
struct TapeEntry {
  enum Kind : uint8_t { kBool, kInt, kNum, kText, kVec, kRot, kCurve, kGrad, kEnum, kRef, kAsset, kActions, kList };
  Kind kind;
  // `kind` says which member counts: b for kBool, i for kInt and kEnum, d for kNum, size for kVec
  // and kList. The other kinds use ptr, target or asset below.
  union {
    bool b;
    int64_t i;
    double d;
    size_t size;
  };
  // Borrowed from the source component, so an entry is good only while that component's fields
  // stay in place; CopyFields replays a tape right after capturing it.
  const void* ptr = nullptr;
  // The object as the source refers to it; it is translated on replay, when the remap is complete.
  Object* target = nullptr;
  AssetSlot asset;
};

class Capture final : public FieldVisitor {
 public:
  explicit Capture(std::vector<TapeEntry>& tape) : tape_(tape) {}
  void Bool(std::string_view, bool& v) override { Push(TapeEntry::kBool).b = v; }
  void Integer(std::string_view, int64_t& v, int64_t, int64_t) override { Push(TapeEntry::kInt).i = v; }
  void Number(std::string_view, double& v) override { Push(TapeEntry::kNum).d = v; }
  void Text(std::string_view, std::string& v) override { Push(TapeEntry::kText).ptr = &v; }
  void Vector(std::string_view, float* v, int count) override {
    TapeEntry& e = Push(TapeEntry::kVec);
    e.ptr = v;
    e.size = static_cast<size_t>(count);
  }
  void Rotation(std::string_view, Quat& v) override { Push(TapeEntry::kRot).ptr = &v; }
  void Curve(std::string_view, AnimationCurve& v) override { Push(TapeEntry::kCurve).ptr = &v; }
  void ColorGradient(std::string_view, Gradient& v) override { Push(TapeEntry::kGrad).ptr = &v; }
  void Enum(std::string_view, int64_t& v, std::span<const EnumEntry>) override { Push(TapeEntry::kEnum).i = v; }
  void Reference(std::string_view, ReferenceSlot& slot) override { Push(TapeEntry::kRef).target = slot.Get(); }
  void Asset(std::string_view, AssetSlot& slot) override { Push(TapeEntry::kAsset).asset = slot; }
  void Actions(std::string_view, ActionList& v) override { Push(TapeEntry::kActions).ptr = &v; }
  void List(std::string_view name, ListSlot& list) override {
    // The size goes on the tape ahead of whatever the base List visits, so Apply can resize the
    // copy's list before it reads those entries.
    Push(TapeEntry::kList).size = list.Size();
    FieldVisitor::List(name, list);
  }

 private:
  // The reference returned points into the vector and is good until the next Push, so callers fill
  // the entry at once.
  TapeEntry& Push(TapeEntry::Kind k) {
    tape_.emplace_back();
    tape_.back().kind = k;
    tape_.back().i = 0;
    return tape_.back();
  }
  std::vector<TapeEntry>& tape_;
};

// Null for an Object that is neither a GameObject nor a Component. Apply::Map keeps such a target
// as it is, since null does not match a foreign world.
World* WorldOf(Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) return &go->world();
  if (auto* c = dynamic_cast<Component*>(o)) return &c->world();
  return nullptr;
}

class Apply final : public FieldVisitor {
 public:
  // `foreign`: the source's world when it is not the copy's; references into
  // it that leave the copied tree are cleared, so no copy ever points into
  // another world (a template's prototypes, say).
  Apply(const std::vector<TapeEntry>& tape, const PointerRemap& remap, World* foreign)
      : tape_(tape), remap_(remap), foreign_(foreign) {}
  // Stays true once set: from the first mismatch on, Next returns null and the remaining fields
  // keep what the copy already had.
  bool broken() const { return broken_; }

  void Bool(std::string_view, bool& v) override {
    if (auto* e = Next(TapeEntry::kBool)) v = e->b;
  }
  void Integer(std::string_view, int64_t& v, int64_t, int64_t) override {
    if (auto* e = Next(TapeEntry::kInt)) v = e->i;
  }
  void Number(std::string_view, double& v) override {
    if (auto* e = Next(TapeEntry::kNum)) v = e->d;
  }
  void Text(std::string_view, std::string& v) override {
    if (auto* e = Next(TapeEntry::kText)) v = *static_cast<const std::string*>(e->ptr);
  }
  void Vector(std::string_view, float* v, int count) override {
    // With a different count the entry is still consumed, so the fields after it stay in step, and
    // the copy's vector keeps its value.
    if (auto* e = Next(TapeEntry::kVec); e && e->size == static_cast<size_t>(count))
      for (int k = 0; k < count; ++k) v[k] = static_cast<const float*>(e->ptr)[k];
  }
  void Rotation(std::string_view, Quat& v) override {
    if (auto* e = Next(TapeEntry::kRot)) v = *static_cast<const Quat*>(e->ptr);
  }
  void Curve(std::string_view, AnimationCurve& v) override {
    if (auto* e = Next(TapeEntry::kCurve)) v = *static_cast<const AnimationCurve*>(e->ptr);
  }
  void ColorGradient(std::string_view, Gradient& v) override {
    if (auto* e = Next(TapeEntry::kGrad)) v = *static_cast<const Gradient*>(e->ptr);
  }
  void Enum(std::string_view, int64_t& v, std::span<const EnumEntry>) override {
    if (auto* e = Next(TapeEntry::kEnum)) v = e->i;
  }
  void Reference(std::string_view, ReferenceSlot& slot) override {
    if (auto* e = Next(TapeEntry::kRef)) slot.Set(Map(e->target));
  }
  void Asset(std::string_view, AssetSlot& slot) override {
    if (auto* e = Next(TapeEntry::kAsset)) slot.Set(e->asset.Path(), e->asset.Asset());
  }
  void Actions(std::string_view, ActionList& v) override {
    auto* e = Next(TapeEntry::kActions);
    if (!e) return;
    // Bound actions only; listeners belong to the code that added them.
    v.actions = static_cast<const ActionList*>(e->ptr)->actions;
    // A bound action can hold two references, its target and an object argument, and both need
    // mapping; other argument types are right as copied.
    for (BoundAction& a : v.actions) {
      a.target = Ref<Object>(Map(a.target.get()));
      if (auto* r = std::get_if<Ref<Object>>(&a.argument)) *r = Ref<Object>(Map(r->get()));
    }
  }
  void List(std::string_view name, ListSlot& list) override {
    auto* e = Next(TapeEntry::kList);
    if (!e) return;
    // When the list cannot take the size, the element entries still on the tape would be read as
    // the fields that follow, so the replay stops here.
    if (!list.Resize(e->size)) {
      broken_ = true;
      return;
    }
    FieldVisitor::List(name, list);
  }

 private:
  // Hands out the next entry if its kind is the one asked for. With a tape of kInt, kText, a copy
  // asking for an integer and then a number gets the first entry; the second request finds kText,
  // sets broken_ and leaves at_ at 1.
  const TapeEntry* Next(TapeEntry::Kind kind) {
    if (broken_ || at_ >= tape_.size() || tape_[at_].kind != kind) {
      broken_ = true;
      return nullptr;
    }
    return &tape_[at_++];
  }
  Object* Map(Object* o) const {
    if (!o) return nullptr;
    // This lookup has to come before the foreign test: when copying between worlds, the source
    // tree's own objects are in the foreign world too, and their references would be cleared
    // instead of remapped.
    if (Object* copied = remap_.Find(o)) return copied;
    if (foreign_ && WorldOf(o) == foreign_) return nullptr;
    return o;
  }
  const std::vector<TapeEntry>& tape_;
  const PointerRemap& remap_;
  World* foreign_;
  size_t at_ = 0;
  bool broken_ = false;
};

// The state of one copy operation. Build fills `remap` and `components`, CopyFields reads them;
// roots built by the same Builder can therefore refer to each other.
struct Builder {
  World& world;
  PointerRemap remap;
  std::vector<std::pair<Component*, Component*>> components;
  // The caller's list, or null when it wants none. Build appends to it and does not clear it.
  ObjectCopier::Pairs* created;
  // By the type's name as the component gives it, one static string per
  // type: a level copies thousands of components of a few dozen types.
  std::unordered_map<const char*, ComponentRegistry::Factory> factories;

  // Keys are compared as pointers, not as text. An empty factory is remembered as well, so an
  // unregistered type costs one registry lookup per Builder.
  ComponentRegistry::Factory FactoryFor(const Component& c) {
    const char* name = c.TypeName();
    auto it = factories.find(name);
    if (it == factories.end()) it = factories.emplace(name, ComponentRegistry::Find(name)).first;
    return it->second;
  }

  // Sized up front: growing the table as a level is copied rehashes it a dozen times.
  void Expect(const GameObject& src) {
    size_t entries = 0;
    auto count = [&](auto& self, const GameObject& go) -> void {
      // One entry for the object and one per component: an object with 3 components and a child
      // with 2 gives 4 + 3 = 7.
      entries += 1 + go.components().size();
      for (Transform* child : go.transform().children()) self(self, child->gameObject());
    };
    count(count, src);
    remap.Reserve(remap.size() + entries);
    components.reserve(components.size() + entries);
  }

  // Creates an object before its children, so `created` lists parents first and the children have
  // a Transform to attach to.
  GameObject* Build(const GameObject& src, Transform* parent) {
    GameObject* dst = world.CreateObject(src.name(), parent);
    dst->SetTag(src.tag());
    dst->SetLayer(src.layer());
    if (!src.activeSelf()) dst->SetActive(false);
    Transform& st = src.transform();
    Transform& dt = dst->transform();
    dt.SetLocalPosition(st.localPosition());
    dt.SetLocalRotation(st.localRotation());
    dt.SetLocalScale(st.localScale());
    // Object and Transform are both entered, since a reference may lead to either, and the
    // Transform does not pass through the component loop below.
    remap.Set(&src, dst);
    remap.Set(&st, &dt);
    if (created) created->emplace_back(&src, dst);
    for (const auto& c : src.components()) {
      // The copy already has a Transform from CreateObject, with its values set above; a second
      // one must not be made.
      if (c.get() == &st) continue;
      ComponentRegistry::Factory make = FactoryFor(*c);
      // A component without a factory is skipped and the rest of its object is still copied. It
      // gets no remap entry.
      if (!make) {
        log::Error("copying '{}': component type {} is not registered, left out of the copy", src.name(),
                   c->TypeName());
        continue;
      }
      Component* made = make(*dst);
      if (!c->enabled()) made->SetEnabled(false);
      remap.Set(c.get(), made);
      components.emplace_back(c.get(), made);
    }
    for (Transform* child : st.children()) Build(child->gameObject(), &dt);
    return dst;
  }

  void CopyFields() {
    std::vector<TapeEntry> tape;
    for (auto& [src, dst] : components) {
      // One tape serves all the components; clearing it drops the previous entries but keeps the
      // allocation.
      tape.clear();
      Capture capture(tape);
      src->VisitFields(capture);
      World* from = &src->world();
      Apply apply(tape, remap, from == &world ? nullptr : from);
      dst->VisitFields(apply);
      if (apply.broken())
        log::Error("copying '{}': {} visited its fields differently on the copy; some fields keep their defaults",
                   dst->gameObject().name(), dst->TypeName());
    }
  }
};

}  // namespace

GameObject* ObjectCopier::Copy(const GameObject& source, World& world, const Placement& placement, Pairs* created) {
  // Declared before the Builder, so it ends last, after CopyFields has set the fields.
  World::Construction construction(world);
  Builder b{world, {}, {}, created, {}};
  b.Expect(source);
  GameObject* root = b.Build(source, placement.parent);
  // These are world values, so they are set once the root hangs under its parent. Position and
  // rotation are independent: giving one leaves the other at the source's local value.
  if (placement.position) root->transform().SetPosition(*placement.position);
  if (placement.rotation) root->transform().SetRotation(*placement.rotation);
  b.CopyFields();
  return root;
}

std::vector<GameObject*> ObjectCopier::CopyAll(const std::vector<const GameObject*>& sources, World& world,
                                               Transform* parent, Pairs* created) {
  World::Construction construction(world);
  Builder b{world, {}, {}, created, {}};
  for (const GameObject* s : sources) b.Expect(*s);
  std::vector<GameObject*> roots;
  for (const GameObject* s : sources) roots.push_back(b.Build(*s, parent));
  // Runs once, after the last root is built, so a field in the first root that refers into the
  // second finds its counterpart.
  b.CopyFields();
  return roots;
}

}  // namespace engine
