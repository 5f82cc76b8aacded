#pragma once
// The field registry. A component declares its authored fields once:
//
//   void VisitFields(FieldVisitor& v) override {
//     v.Field("moveSpeed", moveSpeed);
//     v.Field("target", target);      // Ref<Transform>: a reference inside the template
//     v.Field("limbs", limbs);        // std::vector<Limb>, Limb has its own VisitFields
//     v.Field("bullet", bullet);      // TemplateRef: another template by resource path
//   }
//
// and that one declaration serves loading from files, writing back, copying
// (with remapped references) and the editing tools. Each of those is a
// FieldVisitor; component code never needs to know which one is running.
// docs/content_format.md describes how every kind is written in a file.
#include "engine/actions/action_list.h"
#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/math/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Template;

// --- enumerations -----------------------------------------------------------
// Names for an enumeration, so files can say "Run" instead of 2. Declare next to
// the enum, in its namespace:
//   ENGINE_ENUM_NAMES(EnemyState, {EnemyState::Idle, "Idle"}, {EnemyState::Run, "Run"})
// Enumerations without names are read and written by value.
struct EnumEntry {
  int64_t value;
  const char* name;
  template <class E>
    requires std::is_enum_v<E>
  constexpr EnumEntry(E v, const char* n) : value(static_cast<int64_t>(v)), name(n) {}
  constexpr EnumEntry(int64_t v, const char* n) : value(v), name(n) {}
};

#define ENGINE_ENUM_NAMES(EnumType, ...)                                        \
  [[maybe_unused]] inline std::span<const ::engine::EnumEntry> EnumEntries(EnumType) { \
    static const ::engine::EnumEntry kEntries[] = {__VA_ARGS__};                \
    return kEntries;                                                            \
  }

template <class E>
std::span<const EnumEntry> EnumEntriesOf() {
  if constexpr (requires(E e) { EnumEntries(e); })
    return EnumEntries(E{});
  else
    return {};
}

// --- asset references -------------------------------------------------------
// A shared asset named by its resource path ("Assets/Materials/Red"). The
// resource cache fills `asset` when a file is loaded; code may also set both.
// An asset stays loaded while any AssetRef holds it.
template <class T>
struct AssetTypeKey {
  static constexpr char key = 0;
};
using AssetType = const void*;
template <class T>
constexpr AssetType AssetTypeOf() {
  return &AssetTypeKey<T>::key;
}

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::string resourcePath, std::shared_ptr<T> loaded)
      : path(std::move(resourcePath)), asset(std::move(loaded)) {}

  std::string path;
  std::shared_ptr<T> asset;

  T* get() const { return asset.get(); }
  T* operator->() const { return asset.get(); }
  explicit operator bool() const { return asset != nullptr; }
  friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.path == b.path && a.asset == b.asset; }
};

// Another template (or scene) by resource path.
using TemplateRef = AssetRef<Template>;

// --- slots: type-erased handles on one field ---------------------------------
// Visitors keep slots past the visit (references are resolved once the whole
// tree exists), so they are small values pointing at the field itself.

struct ReferenceSlot {
  void* field = nullptr;
  Object* (*get)(const void* field) = nullptr;
  // False (and the field untouched) when the target is not of the field's kind.
  bool (*set)(void* field, Object* target) = nullptr;
  // What an object reference means for this field: the object itself, its
  // transform or its first component of the field's type; null when the field
  // needs the component named explicitly (Ref<Component>).
  Object* (*pick)(GameObject& object) = nullptr;
  // "GameObject", "Transform", a component type name, "Component" or "Object".
  const char* kind = "";

  Object* Get() const { return get(field); }
  bool Set(Object* target) const { return set(field, target); }
  Object* Pick(GameObject& object) const { return pick(object); }
};

template <class T>
ReferenceSlot MakeReferenceSlot(Ref<T>& ref) {
  static_assert(std::is_base_of_v<Object, T>, "Ref fields hold objects or components");
  ReferenceSlot s;
  s.field = &ref;
  s.get = [](const void* f) -> Object* { return static_cast<const Ref<T>*>(f)->get(); };
  s.set = [](void* f, Object* target) -> bool {
    if (!target) {
      static_cast<Ref<T>*>(f)->Reset();
      return true;
    }
    T* typed = dynamic_cast<T*>(target);
    if (!typed) return false;
    *static_cast<Ref<T>*>(f) = Ref<T>(typed);
    return true;
  };
  s.pick = [](GameObject& go) -> Object* {
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>)
      return &go;
    else if constexpr (std::is_same_v<T, Transform>)
      return &go.transform();
    else if constexpr (std::is_same_v<T, Component>)
      return nullptr;
    else
      return go.GetComponent<T>();
  };
  if constexpr (std::is_same_v<T, GameObject>)
    s.kind = "GameObject";
  else if constexpr (std::is_same_v<T, Object>)
    s.kind = "Object";
  else if constexpr (std::is_same_v<T, Component>)
    s.kind = "Component";
  else if constexpr (requires { T::StaticTypeName(); })
    s.kind = T::StaticTypeName();
  else
    s.kind = "Component";
  return s;
}

struct AssetSlot {
  void* field = nullptr;
  AssetType type = nullptr;
  const std::string& (*path)(const void* field) = nullptr;
  std::shared_ptr<void> (*asset)(const void* field) = nullptr;
  void (*set)(void* field, std::string path, std::shared_ptr<void> asset) = nullptr;
  // Loaded by its holder where it is used: reading a file only checks that
  // the asset is there and keeps the path.
  bool onUse = false;

  const std::string& Path() const { return path(field); }
  std::shared_ptr<void> Asset() const { return asset(field); }
  void Set(std::string p, std::shared_ptr<void> a) const { set(field, std::move(p), std::move(a)); }
};

template <class T>
AssetSlot MakeAssetSlot(AssetRef<T>& ref) {
  AssetSlot s;
  s.field = &ref;
  s.type = AssetTypeOf<T>();
  s.path = [](const void* f) -> const std::string& { return static_cast<const AssetRef<T>*>(f)->path; };
  s.asset = [](const void* f) -> std::shared_ptr<void> {
    return std::static_pointer_cast<void>(static_cast<const AssetRef<T>*>(f)->asset);
  };
  s.set = [](void* f, std::string p, std::shared_ptr<void> a) {
    auto* r = static_cast<AssetRef<T>*>(f);
    r->path = std::move(p);
    r->asset = std::static_pointer_cast<T>(std::move(a));
  };
  return s;
}

class FieldVisitor;

// A list field: the visitor asks for its size, resizes it (fixed arrays refuse
// other sizes) and visits each element under an empty name.
class ListSlot {
 public:
  virtual size_t Size() const = 0;
  virtual bool Resize(size_t size) = 0;
  // The only size a fixed array accepts; SIZE_MAX for growable lists.
  virtual size_t FixedSize() const { return SIZE_MAX; }
  virtual void VisitElement(size_t index, FieldVisitor& visitor) = 0;

 protected:
  ~ListSlot() = default;
};

// A plain record (a nested struct with its own fields).
class RecordSlot {
 public:
  virtual void Visit(FieldVisitor& visitor) = 0;

 protected:
  ~RecordSlot() = default;
};

// A record type exposes `void VisitFields(FieldVisitor&)`, or a free function
// `void VisitFields(FieldVisitor&, T&)` found next to it.
template <class T>
concept FieldRecord = !std::is_base_of_v<Object, T> &&
                      (requires(T& t, FieldVisitor& v) { t.VisitFields(v); } ||
                       requires(T& t, FieldVisitor& v) { VisitFields(v, t); });

// --- the visitor --------------------------------------------------------------
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  // ---- what component authors call ----
  void Field(std::string_view name, bool& v) { Bool(name, v); }
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  void Field(std::string_view name, I& v) {
    int64_t x = static_cast<int64_t>(v);
    constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<I>::min());
    constexpr int64_t hi = std::numeric_limits<I>::max() > static_cast<uint64_t>(INT64_MAX)
                               ? INT64_MAX
                               : static_cast<int64_t>(std::numeric_limits<I>::max());
    Integer(name, x, lo, hi);
    v = static_cast<I>(x);
  }
  template <class F>
    requires std::is_floating_point_v<F>
  void Field(std::string_view name, F& v) {
    double x = static_cast<double>(v);
    Number(name, x);
    v = static_cast<F>(x);
  }
  void Field(std::string_view name, std::string& v) { Text(name, v); }
  void Field(std::string_view name, Vec2& v) { Vector(name, &v.x, 2); }
  void Field(std::string_view name, Vec3& v) { Vector(name, &v.x, 3); }
  // Vec4 doubles as a colour: files may write it as "#RRGGBB" or "#RRGGBBAA".
  void Field(std::string_view name, Vec4& v) { Vector(name, &v.x, 4); }
  // Files may write a rotation as Euler degrees [x, y, z] or as [x, y, z, w].
  void Field(std::string_view name, Quat& v) { Rotation(name, v); }
  void Field(std::string_view name, AnimationCurve& v) { Curve(name, v); }
  void Field(std::string_view name, Gradient& v) { ColorGradient(name, v); }
  void Field(std::string_view name, ActionList& v) { Actions(name, v); }
  template <class E>
    requires std::is_enum_v<E>
  void Field(std::string_view name, E& v) {
    int64_t x = static_cast<int64_t>(v);
    Enum(name, x, EnumEntriesOf<E>());
    v = static_cast<E>(x);
  }
  template <class T>
  void Field(std::string_view name, Ref<T>& v) {
    ReferenceSlot slot = MakeReferenceSlot(v);
    Reference(name, slot);
  }
  template <class T>
  void Field(std::string_view name, AssetRef<T>& v) {
    AssetSlot slot = MakeAssetSlot(v);
    Asset(name, slot);
  }
  // An asset the holder loads itself, by its path, when it needs it (a list
  // of choices of which any one use takes few): a file read leaves `asset`
  // empty, having only checked that the asset is there.
  template <class T>
  void FieldLoadedOnUse(std::string_view name, AssetRef<T>& v) {
    AssetSlot slot = MakeAssetSlot(v);
    slot.onUse = true;
    Asset(name, slot);
  }
  template <FieldRecord R>
  void Field(std::string_view name, R& v) {
    struct Slot final : RecordSlot {
      R& r;
      explicit Slot(R& rr) : r(rr) {}
      void Visit(FieldVisitor& visitor) override {
        if constexpr (requires { r.VisitFields(visitor); })
          r.VisitFields(visitor);
        else
          VisitFields(visitor, r);
      }
    } slot(v);
    Record(name, slot);
  }
  template <class T, class A>
  void Field(std::string_view name, std::vector<T, A>& v) {
    struct Slot final : ListSlot {
      std::vector<T, A>& list;
      explicit Slot(std::vector<T, A>& l) : list(l) {}
      size_t Size() const override { return list.size(); }
      bool Resize(size_t size) override {
        list.resize(size);
        return true;
      }
      void VisitElement(size_t i, FieldVisitor& visitor) override {
        if constexpr (std::is_same_v<T, bool>) {
          bool b = list[i];  // vector<bool> hands out proxies, not bools
          visitor.Field(std::string_view{}, b);
          list[i] = b;
        } else {
          visitor.Field(std::string_view{}, list[i]);
        }
      }
    } slot(v);
    List(name, slot);
  }
  template <class T, size_t N>
  void Field(std::string_view name, std::array<T, N>& v) {
    struct Slot final : ListSlot {
      std::array<T, N>& list;
      explicit Slot(std::array<T, N>& l) : list(l) {}
      size_t Size() const override { return N; }
      bool Resize(size_t size) override { return size == N; }
      size_t FixedSize() const override { return N; }
      void VisitElement(size_t i, FieldVisitor& visitor) override { visitor.Field(std::string_view{}, list[i]); }
    } slot(v);
    List(name, slot);
  }

  // ---- what visitors implement ----
  // Leaves default to doing nothing and containers to visiting their contents,
  // so a visitor that only cares about, say, references overrides just those.
  virtual void Bool(std::string_view, bool&) {}
  virtual void Integer(std::string_view, int64_t&, int64_t /*min*/, int64_t /*max*/) {}
  virtual void Number(std::string_view, double&) {}
  virtual void Text(std::string_view, std::string&) {}
  virtual void Vector(std::string_view, float* /*components*/, int /*count*/) {}
  virtual void Rotation(std::string_view, Quat&) {}
  virtual void Curve(std::string_view, AnimationCurve&) {}
  virtual void ColorGradient(std::string_view, Gradient&) {}
  virtual void Enum(std::string_view, int64_t&, std::span<const EnumEntry>) {}
  virtual void Reference(std::string_view, ReferenceSlot&) {}
  virtual void Asset(std::string_view, AssetSlot&) {}
  virtual void Actions(std::string_view, ActionList&) {}
  virtual void List(std::string_view, ListSlot& list) {
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, *this);
  }
  virtual void Record(std::string_view, RecordSlot& record) { record.Visit(*this); }
};

}  // namespace engine
