#pragma once
// Writes a component's (or any record's) authored fields to JSON through its
// VisitFields: every field, so a written file is complete on its own.
#include "engine/scene/field_visitor.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace engine {

class JsonFieldWriter final : public FieldVisitor {
 public:
  using Json = nlohmann::ordered_json;
  // How a referenced object is written (an id, {"id", "component"}, or null
  // for an object outside what is being written).
  // `slot` is the field being written, or null inside a bound action.
  using RefWriter = std::function<Json(Object* target, const ReferenceSlot* slot)>;

  explicit JsonFieldWriter(RefWriter refs) : refs_(std::move(refs)) {}

  Json WriteComponent(Component& component);
  Json WriteRecord(const std::function<void(FieldVisitor&)>& visit);

  // Shortest text that reads back as the same float.
  static Json FloatValue(double v);
  static Json RotationValue(const Quat& q);

  void Bool(std::string_view name, bool& v) override { Put(name, v); }
  void Integer(std::string_view name, int64_t& v, int64_t, int64_t) override { Put(name, v); }
  void Number(std::string_view name, double& v) override { Put(name, FloatValue(v)); }
  void Text(std::string_view name, std::string& v) override { Put(name, v); }
  void Vector(std::string_view name, float* v, int count) override;
  void Rotation(std::string_view name, Quat& v) override { Put(name, RotationValue(v)); }
  void Curve(std::string_view name, AnimationCurve& v) override;
  void ColorGradient(std::string_view name, Gradient& v) override;
  void Enum(std::string_view name, int64_t& v, std::span<const EnumEntry> entries) override;
  void Reference(std::string_view name, ReferenceSlot& slot) override { Put(name, refs_(slot.Get(), &slot)); }
  void Asset(std::string_view name, AssetSlot& slot) override;
  void Actions(std::string_view name, ActionList& list) override;
  void List(std::string_view name, ListSlot& list) override;
  void Record(std::string_view name, RecordSlot& record) override;

 private:
  void Put(std::string_view name, Json value);
  RefWriter refs_;
  std::vector<Json*> stack_;
};

}  // namespace engine
