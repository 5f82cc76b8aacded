#pragma once
// Reads authored field values from a file's JSON into a component (or any
// record) through its VisitFields. Problems are collected, one line each;
// references and bound actions are kept aside and resolved in a second pass,
// once every object of the file exists.
#include "engine/assets/load_errors.h"
#include "engine/assets/ref_spec.h"
#include "engine/scene/field_visitor.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class JsonFieldReader final : public FieldVisitor {
 public:
  using Json = nlohmann::json;

  JsonFieldReader(std::string file, LoadErrors& errors);

  // Reads `fields` (a JSON object) into the component; `objectPath` names the
  // object for error lines.
  void ReadComponent(const Json& fields, Component& component, const std::string& objectPath);
  // Reads a JSON object into any record; `place` prefixes the error lines.
  void ReadRecord(const Json& fields, const std::string& place, const std::function<void(FieldVisitor&)>& visit);

  // Finds the object a spec names, or null with `why` set.
  using ObjectFinder = std::function<GameObject*(const RefSpec& spec, std::string& why)>;
  // Second pass: sets every reference and bound action read so far.
  void ResolveReferences(const ObjectFinder& find);

  // Parses a reference value (null, an id, a path or {"id"/"path", "component"}).
  static bool ParseRef(const Json& value, std::optional<RefSpec>& out, std::string& why);
  // The component of `object` a spec names (by type name), or the object itself.
  static Object* ComponentNamed(GameObject& object, const std::string& typeName);

  // --- FieldVisitor ---
  void Bool(std::string_view name, bool& v) override;
  void Integer(std::string_view name, int64_t& v, int64_t min, int64_t max) override;
  void Number(std::string_view name, double& v) override;
  void Text(std::string_view name, std::string& v) override;
  void Vector(std::string_view name, float* v, int count) override;
  void Rotation(std::string_view name, Quat& v) override;
  void Curve(std::string_view name, AnimationCurve& v) override;
  void ColorGradient(std::string_view name, Gradient& v) override;
  void Enum(std::string_view name, int64_t& v, std::span<const EnumEntry> entries) override;
  void Reference(std::string_view name, ReferenceSlot& slot) override;
  void Asset(std::string_view name, AssetSlot& slot) override;
  void Actions(std::string_view name, ActionList& list) override;
  void List(std::string_view name, ListSlot& list) override;
  void Record(std::string_view name, RecordSlot& record) override;

 private:
  struct Frame {
    const Json* node;
    bool element;  // a list element: the next Field call reads `node` itself
    size_t index;
    size_t visitedFrom;  // where this level's field names start in visited_
    // How error lines name this level: the field's name, with "[index]" for a
    // list element ("limbs[2]"). Put together only when a line is written.
    std::string_view name;
  };
  struct PendingRef {
    ReferenceSlot slot;
    RefSpec spec;
    std::string place;
  };
  struct PendingAction {
    ActionList* list;
    size_t index;
    RefSpec target;
    std::optional<RefSpec> argumentRef;
    Json argument;
    std::string place;
  };

  void PopFrame();
  const Json* Take(std::string_view name);
  std::string Place(std::string_view name) const;
  // The place of the innermost level, `base` followed by each level's label.
  std::string PlaceOfFrames(const std::string& base) const;
  void Fail(std::string_view name, const std::string& message);
  void Expected(std::string_view name, const char* what, const Json& got);
  void ReadObject(const Json& node, const std::string& place, const std::function<void()>& visit);
  void CheckUnknown(const Frame& frame, const std::string& place);

  std::string file_;
  LoadErrors& errors_;
  std::string prefix_;  // "Enemy/Body: EnemyController"
  std::vector<Frame> frames_;
  // The field names asked for, innermost level last; one list that keeps its
  // room from component to component.
  std::vector<std::string_view> visited_;
  std::vector<std::string> fieldPath_;
  std::vector<PendingRef> refs_;
  std::vector<PendingAction> actions_;
};

// A short rendering of a JSON value for error lines.
std::string DescribeJson(const nlohmann::json& value);

}  // namespace engine
