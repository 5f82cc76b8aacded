/*
 * Turns a record's fields into ordered JSON in the forms JsonFieldReader takes back. A visit runs
 * over the fields, and Put places the resulting values in the container on top of stack_; List and
 * Record push a new container for their contents and pop it afterwards. Numbers and rotations go
 * through FloatValue and RotationValue, which choose the shortest form that keeps the value.
 */
#include "engine/assets/json_field_writer.h"

#include "engine/scene/component.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace engine {

using OrderedJson = nlohmann::ordered_json;

OrderedJson JsonFieldWriter::FloatValue(double v) {
  // JSON has no infinity (an unbreakable joint's break force): written as text the reader takes back.
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  const float f = static_cast<float>(v);
  // A double that no float holds exactly is written in full.
  if (static_cast<double>(f) != v || !std::isfinite(f)) return v;
  // Whole values lose their decimal point: 2.0 is written as 2.
  if (f == std::floor(f) && std::fabs(f) < 1e7f) return static_cast<int64_t>(f);
  // The shortest text that reads back as the same float, as a double.
  return std::strtod(fmt::format("{}", f).c_str(), nullptr);
}

// Writes three Euler degrees or, failing that, x, y, z, w; the reader tells them apart by the
// length of the list.
OrderedJson JsonFieldWriter::RotationValue(const Quat& q) {
  // Euler degrees read best; kept only when they give the rotation back.
  Vec3 e = ToEuler(q);
  for (int i = 0; i < 3; ++i) {
    e[i] = std::round(e[i] * 1000.0f) / 1000.0f;
    // Rounding can reach a full turn, as 359.9996 becomes 360, which is written as 0. Negative
    // zero also becomes plain 0.
    if (e[i] >= 360.0f || e[i] == -0.0f) e[i] = 0.0f;
  }
  const Quat back = Euler(e);
  // The sign is dropped because q and -q are the same rotation.
  const float d = std::fabs(glm::dot(back, q));
  if (d > 1.0f - 1e-7f) return OrderedJson::array({FloatValue(e.x), FloatValue(e.y), FloatValue(e.z)});
  return OrderedJson::array({FloatValue(q.x), FloatValue(q.y), FloatValue(q.z), FloatValue(q.w)});
}

// In an array the value is appended and the name ignored, matching how the reader treats list
// elements.
void JsonFieldWriter::Put(std::string_view name, OrderedJson value) {
  OrderedJson& top = *stack_.back();
  if (top.is_array())
    top.push_back(std::move(value));
  else
    top[std::string(name)] = std::move(value);
}

OrderedJson JsonFieldWriter::WriteComponent(Component& component) {
  return WriteRecord([&](FieldVisitor& v) { component.VisitFields(v); });
}

OrderedJson JsonFieldWriter::WriteRecord(const std::function<void(FieldVisitor&)>& visit) {
  OrderedJson out = OrderedJson::object();
  stack_ = {&out};
  visit(*this);
  // The stack points at the local `out`, so it must not outlive this call.
  stack_.clear();
  return out;
}

void JsonFieldWriter::Vector(std::string_view name, float* v, int count) {
  OrderedJson a = OrderedJson::array();
  for (int i = 0; i < count; ++i) a.push_back(FloatValue(v[i]));
  Put(name, std::move(a));
}

void JsonFieldWriter::Curve(std::string_view name, AnimationCurve& v) {
  OrderedJson a = OrderedJson::array();
  for (const CurveKey& k : v.keys())
    a.push_back(OrderedJson::array({FloatValue(k.time), FloatValue(k.value), FloatValue(k.inTangent), FloatValue(k.outTangent)}));
  Put(name, std::move(a));
}

void JsonFieldWriter::ColorGradient(std::string_view name, Gradient& v) {
  OrderedJson colors = OrderedJson::array();
  // Written as [time, r, g, b] rather than hex, which would round the channels to 8 bits.
  for (const auto& k : v.colorKeys)
    colors.push_back(OrderedJson::array({FloatValue(k.time), FloatValue(k.color.r), FloatValue(k.color.g), FloatValue(k.color.b)}));
  OrderedJson alphas = OrderedJson::array();
  for (const auto& k : v.alphaKeys) alphas.push_back(OrderedJson::array({FloatValue(k.time), FloatValue(k.alpha)}));
  Put(name, OrderedJson{{"colors", std::move(colors)}, {"alphas", std::move(alphas)}});
}

void JsonFieldWriter::Enum(std::string_view name, int64_t& v, std::span<const EnumEntry> entries) {
  // The first entry with the value gives the name; a value without an entry is written as a
  // number.
  for (const EnumEntry& e : entries)
    if (e.value == v) return Put(name, e.name);
  Put(name, v);
}

void JsonFieldWriter::Asset(std::string_view name, AssetSlot& slot) {
  if (slot.Path().empty())
    Put(name, nullptr);
  else
    Put(name, slot.Path());
}

void JsonFieldWriter::Actions(std::string_view name, ActionList& list) {
  OrderedJson a = OrderedJson::array();
  for (const BoundAction& b : list.actions) {
    OrderedJson entry{{"target", refs_(b.target.get(), nullptr)}, {"method", b.method}};
    std::visit(
        [&](const auto& arg) {
          using A = std::decay_t<decltype(arg)>;
          // No argument means no key, which the reader treats as null.
          if constexpr (std::is_same_v<A, std::monostate>) {
          } else if constexpr (std::is_same_v<A, Ref<Object>>) {
            entry["argument"] = refs_(arg.get(), nullptr);
          } else if constexpr (std::is_same_v<A, float>) {
            entry["argument"] = FloatValue(arg);
          } else {
            entry["argument"] = arg;
          }
        },
        b.argument);
    a.push_back(std::move(entry));
  }
  Put(name, std::move(a));
}

void JsonFieldWriter::List(std::string_view name, ListSlot& list) {
  Put(name, OrderedJson::array());
  OrderedJson& top = *stack_.back();
  // Fetched after Put, which moved the empty array into its parent. The pointer holds because the
  // parent gets no further entries until the pop.
  OrderedJson& added = top.is_array() ? top.back() : top[std::string(name)];
  stack_.push_back(&added);
  for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, *this);
  stack_.pop_back();
}

void JsonFieldWriter::Record(std::string_view name, RecordSlot& record) {
  // Put in before its fields are visited, so a record without fields still appears as {}.
  Put(name, OrderedJson::object());
  OrderedJson& top = *stack_.back();
  OrderedJson& added = top.is_array() ? top.back() : top[std::string(name)];
  stack_.push_back(&added);
  record.Visit(*this);
  stack_.pop_back();
}

}  // namespace engine
