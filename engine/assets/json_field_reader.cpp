/*
 * Fills a record's fields from JSON by letting its visitor calls ask for them by name. frames_ is
 * the stack of JSON levels being read and visited_ holds the names asked for; Take looks a name up
 * in the innermost level, and CheckUnknown later reports the JSON keys nobody asked for. A missing
 * field leaves its value alone, while a bad one adds an error line and reading goes on. References
 * and bound actions collect in refs_ and actions_, possibly over several reads, until
 * ResolveReferences works through them and empties both lists.
 */
#include "engine/assets/json_field_reader.h"

#include "engine/assets/resources.h"
#include "engine/math/hex_color.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <span>

namespace engine {
namespace {

using Json = nlohmann::json;

// Authored numbers all fit a float; anything larger is a typo or garbage.
bool ToFloat(const Json& j, float& out) {
  // JSON has no number for infinity, so these two exact texts stand for it; any other string is
  // refused.
  if (j.is_string() && (j.get<std::string>() == "Infinity" || j.get<std::string>() == "-Infinity")) {
    out = j.get<std::string>()[0] == '-' ? -INFINITY : INFINITY;
    return true;
  }
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // The range is checked before the cast, since converting a double beyond the float range is
  // undefined: 1e39 is refused here.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
  out = static_cast<float>(d);
  return true;
}

// Reads exactly `count` numbers, at most the 8 that tmp holds. Nothing is copied to `out` until
// all of them have parsed, so callers can try one shape after another on the same buffer, or pass
// the field itself, without a failed try leaving half a value.
bool ReadFloats(const Json& j, float* out, size_t count) {
  if (!j.is_array() || j.size() != count) return false;
  float tmp[8];
  for (size_t i = 0; i < count; ++i)
    if (!ToFloat(j[i], tmp[i])) return false;
  for (size_t i = 0; i < count; ++i) out[i] = tmp[i];
  return true;
}

const char* TypeNameOf(const Object* o) {
  if (!o) return "nothing";
  if (dynamic_cast<const GameObject*>(o)) return "GameObject";
  if (auto* c = dynamic_cast<const Component*>(o)) return c->TypeName();
  return "object";
}

// [placement id, id inside the placed template, ...]: every one above 0.
bool ParseIdChain(const Json& key, RefSpec& spec) {
  if (!key.is_array() || key.empty()) return false;
  // The whole chain is checked before spec is touched, so a refused key leaves it as it was. [12,
  // 3, 5] gives id 12 with {3, 5} inside, which Where prints as "id 12/3/5".
  for (const Json& k : key)
    if (!k.is_number_unsigned() || k.get<uint64_t>() == 0) return false;
  spec.byId = true;
  spec.id = key[0].get<uint64_t>();
  spec.inside.clear();
  for (size_t i = 1; i < key.size(); ++i) spec.inside.push_back(key[i].get<uint64_t>());
  return true;
}

}  // namespace

std::string DescribeJson(const Json& value) {
  // The replace handler keeps dump from throwing on text that is not valid UTF-8, which matters
  // while an error line is being put together.
  std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  // 37 bytes and three dots make 40, the longest text returned.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Leaves the component out, for lines that name it separately ("object id 12 has no Light");
// Describe adds it in brackets.
std::string RefSpec::Where() const {
  if (!byId) return fmt::format("'{}'", path);
  std::string out = fmt::format("id {}", id);
  for (uint64_t i : inside) out += fmt::format("/{}", i);
  return out;
}

std::string RefSpec::Describe() const {
  std::string base = Where();
  if (!component.empty()) base += fmt::format(" ({})", component);
  return base;
}

JsonFieldReader::JsonFieldReader(std::string file, LoadErrors& errors) : file_(std::move(file)), errors_(errors) {}

// Runs one whole read: sets the prefix for error lines, opens the root level, visits, then checks
// for unknown keys. It resets frames_ and visited_, so it must not be called from inside a visit.
// refs_ and actions_ are left to grow from one read to the next.
void JsonFieldReader::ReadObject(const Json& node, const std::string& place, const std::function<void()>& visit) {
  prefix_ = place;
  frames_.clear();
  if (!node.is_object()) {
    errors_.Add(file_, place, fmt::format("expected an object of fields, got {}", DescribeJson(node)));
    return;
  }
  visited_.clear();
  // The root level has no name of its own, because `place` already covers it; PlaceOfFrames
  // therefore starts at the second frame.
  frames_.push_back({&node, false, 0, 0, ""});
  visit();
  // List and Record pop what they push, so the last frame is the root again here.
  CheckUnknown(frames_.back(), place);
  frames_.clear();
}

void JsonFieldReader::ReadComponent(const Json& fields, Component& component, const std::string& objectPath) {
  ReadObject(fields, objectPath + ": " + component.TypeName(),
             [&] { component.VisitFields(*this); });
}

void JsonFieldReader::ReadRecord(const Json& fields, const std::string& place,
                                 const std::function<void(FieldVisitor&)>& visit) {
  ReadObject(fields, place, [&] { visit(*this); });
}

// Forgets the names asked for at the level that ends, so that they do not count as known in the
// level around it. visitedFrom has to be read before the frame goes.
void JsonFieldReader::PopFrame() {
  visited_.resize(frames_.back().visitedFrom);
  frames_.pop_back();
}

// Must run after the visit, when the names have been asked for, and before PopFrame drops them.
void JsonFieldReader::CheckUnknown(const Frame& frame, const std::string& place) {
  // Called for the innermost level, whose names run to the end of visited_.
  const std::span<const std::string_view> visited(visited_.data() + frame.visitedFrom,
                                                  visited_.size() - frame.visitedFrom);
  for (auto it = frame.node->begin(); it != frame.node->end(); ++it) {
    bool known = false;
    for (std::string_view v : visited)
      if (v == it.key()) known = true;
    if (known) continue;
    std::string names;
    for (std::string_view v : visited) {
      if (!names.empty()) names += ", ";
      names += v;
    }
    // The place is that of the current level plus the stray key, such as "Enemy/Body:
    // EnemyController.limbs[2].lenght".
    errors_.Add(file_, fmt::format("{}.{}", PlaceOfFrames(place), it.key()),
                names.empty() ? std::string("unknown field (this has no fields)")
                              : fmt::format("unknown field (expected one of: {})", names));
  }
}

// Finds the JSON for a field, or null when it is absent, which callers take as "keep the present
// value". The name is noted even if the key is missing, so the list of expected names is complete.
// Only a view is stored: the name's characters must live until the level is popped.
const Json* JsonFieldReader::Take(std::string_view name) {
  if (frames_.empty()) return nullptr;
  Frame& f = frames_.back();
  // A list element has no key to look up, so the name is ignored and not recorded.
  if (f.element) return f.node;
  visited_.push_back(name);
  auto it = f.node->find(name);
  return it == f.node->end() ? nullptr : &*it;
}

// Joins the levels below the root: a frame named "limbs" with index 2, then a record frame named
// "joint", turn the base into "base.limbs[2].joint". An element frame without a name adds only its
// index, as in "grid[1][2]".
std::string JsonFieldReader::PlaceOfFrames(const std::string& base) const {
  std::string out = base;
  for (size_t i = 1; i < frames_.size(); ++i) {
    const Frame& f = frames_[i];
    if (!f.name.empty()) {
      out += '.';
      out += f.name;
    }
    if (f.element) out += fmt::format("[{}]", f.index);
  }
  return out;
}

std::string JsonFieldReader::Place(std::string_view name) const {
  std::string out = PlaceOfFrames(prefix_);
  if (!name.empty()) {
    out += '.';
    out += name;
  }
  return out;
}

void JsonFieldReader::Fail(std::string_view name, const std::string& message) {
  errors_.Add(file_, Place(name), message);
}

void JsonFieldReader::Expected(std::string_view name, const char* what, const Json& got) {
  Fail(name, fmt::format("expected {}, got {}", what, DescribeJson(got)));
}

void JsonFieldReader::Bool(std::string_view name, bool& v) {
  const Json* j = Take(name);
  if (!j) return;
  if (!j->is_boolean()) return Expected(name, "true or false", *j);
  v = j->get<bool>();
}

void JsonFieldReader::Integer(std::string_view name, int64_t& v, int64_t min, int64_t max) {
  const Json* j = Take(name);
  if (!j) return;
  if (j->is_number_unsigned()) {
    const uint64_t u = j->get<uint64_t>();
    if (u <= static_cast<uint64_t>(max)) {
      v = static_cast<int64_t>(u);
      return;
    }
  } else if (j->is_number_integer()) {
    const int64_t i = j->get<int64_t>();
    if (i >= min && i <= max) {
      v = i;
      return;
    }
  } else if (j->is_number_float()) {
    const double d = j->get<double>();
    // A whole number written with a decimal point is accepted, so 3.0 reads as 3 and 3.5 fails.
    // The 9.0e15 limit lies just under 2^53, below which a double holds whole numbers exactly.
    if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(min) && d <= static_cast<double>(max) &&
        std::fabs(d) < 9.0e15) {
      v = static_cast<int64_t>(d);
      return;
    }
  }
  Fail(name, fmt::format("expected a whole number from {} to {}, got {}", min, max, DescribeJson(*j)));
}

void JsonFieldReader::Number(std::string_view name, double& v) {
  const Json* j = Take(name);
  if (!j) return;
  float f;
  if (!ToFloat(*j, f)) return Expected(name, "a number", *j);
  // ToFloat only tests the range here; the double itself is stored, so 0.1 is not rounded to float
  // precision. The infinity texts have no double to fetch and take the float's value.
  v = j->is_string() ? static_cast<double>(f) : j->get<double>();
}

void JsonFieldReader::Text(std::string_view name, std::string& v) {
  const Json* j = Take(name);
  if (!j) return;
  if (!j->is_string()) return Expected(name, "a text in quotes", *j);
  v = j->get<std::string>();
}

// `count` must be 2, 3 or 4, as it also picks the wording of the error from kWhat.
void JsonFieldReader::Vector(std::string_view name, float* v, int count) {
  const Json* j = Take(name);
  if (!j) return;
  // Four components may be a colour, so a hex text and a list of three are tried first. [0.2, 0.4,
  // 0.6] gets alpha 1; a text that is no hex colour falls through to the error at the end.
  if (count == 4) {
    Vec4 hex;
    if (j->is_string() && ParseHexColor(j->get<std::string>(), hex)) {
      for (int k = 0; k < 4; ++k) v[k] = hex[k];
      return;
    }
    float rgb[3];
    if (ReadFloats(*j, rgb, 3)) {
      v[0] = rgb[0], v[1] = rgb[1], v[2] = rgb[2], v[3] = 1.0f;
      return;
    }
  }
  if (ReadFloats(*j, v, static_cast<size_t>(count))) return;
  static const char* kWhat[] = {"", "", "a list of 2 numbers", "a list of 3 numbers",
                                "a list of 4 numbers or a colour \"#RRGGBB[AA]\""};
  Expected(name, kWhat[count], *j);
}

// The length of the list decides the meaning: three numbers are Euler degrees, four a quaternion.
void JsonFieldReader::Rotation(std::string_view name, Quat& v) {
  const Json* j = Take(name);
  if (!j) return;
  float e[4];
  if (ReadFloats(*j, e, 3)) {
    v = Euler(Vec3{e[0], e[1], e[2]});
    return;
  }
  if (ReadFloats(*j, e, 4)) {
    // The file has w last, while the constructor takes it first.
    const Quat q{e[3], e[0], e[1], e[2]};
    const float len = glm::length(q);
    // Stored at unit length, so [0, 0, 0, 2] becomes the identity. A length near zero has no
    // direction to keep, and an infinite one cannot be divided out; both end in the error below.
    if (len > 1e-4f && std::isfinite(len)) {
      v = q / len;
      return;
    }
  }
  Expected(name, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", *j);
}

void JsonFieldReader::Curve(std::string_view name, AnimationCurve& v) {
  const Json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) return Expected(name, "a list of curve keys [time, value, inSlope, outSlope]", *j);
  // Keys are gathered aside, so one bad key leaves the curve as it was.
  std::vector<CurveKey> keys;
  for (const Json& k : *j) {
    float f[4] = {0, 0, 0, 0};
    // A key of two numbers keeps the zeros for its slopes: [0.5, 1] becomes time 0.5, value 1,
    // slopes 0 and 0. The failed first try has not touched f when four are tried.
    if (ReadFloats(k, f, 2) || ReadFloats(k, f, 4)) {
      keys.push_back({f[0], f[1], f[2], f[3]});
      continue;
    }
    return Expected(name, "curve keys [time, value] or [time, value, inSlope, outSlope]", k);
  }
  v.SetKeys(std::move(keys));
}

void JsonFieldReader::ColorGradient(std::string_view name, Gradient& v) {
  const Json* j = Take(name);
  if (!j) return;
  const char* what = "a gradient {\"colors\": [[time, \"#RRGGBB\"]...], \"alphas\": [[time, alpha]...]}";
  if (!j->is_object()) return Expected(name, what, *j);
  // Built aside and moved into place at the end, so an error in either list leaves the old
  // gradient whole. Both parts are optional.
  Gradient g;
  for (auto it = j->begin(); it != j->end(); ++it) {
    const Json& list = it.value();
    if (!list.is_array()) return Expected(name, what, *j);
    if (it.key() == "colors") {
      for (const Json& k : list) {
        float f[4];
        Vec4 c;
        if (k.is_array() && k.size() == 2 && ToFloat(k[0], f[0]) && k[1].is_string() &&
            ParseHexColor(k[1].get<std::string>(), c)) {
          // The file puts time first, the key struct last. An alpha given in the hex text is
          // dropped, as alphas have a list of their own.
          g.colorKeys.push_back({Vec3{c[0], c[1], c[2]}, f[0]});
        } else if (ReadFloats(k, f, 4)) {
          g.colorKeys.push_back({Vec3{f[1], f[2], f[3]}, f[0]});
        } else {
          return Expected(name, "colour keys [time, \"#RRGGBB\"] or [time, r, g, b]", k);
        }
      }
    } else if (it.key() == "alphas") {
      for (const Json& k : list) {
        float f[2];
        if (!ReadFloats(k, f, 2)) return Expected(name, "alpha keys [time, alpha]", k);
        g.alphaKeys.push_back({f[1], f[0]});
      }
    } else {
      return Fail(name, fmt::format("unknown gradient part '{}' (expected colors or alphas)", it.key()));
    }
  }
  v = std::move(g);
}

// Takes an entry's name or its number. With no entries there are no names to match, so any whole
// number is accepted and a string is refused.
void JsonFieldReader::Enum(std::string_view name, int64_t& v, std::span<const EnumEntry> entries) {
  const Json* j = Take(name);
  if (!j) return;
  std::string names;
  // Put together up front for the two error lines that list the choices.
  for (const EnumEntry& e : entries) names += (names.empty() ? "" : ", ") + std::string(e.name);
  if (j->is_string()) {
    for (const EnumEntry& e : entries)
      if (j->get<std::string>() == e.name) {
        v = e.value;
        return;
      }
    if (entries.empty()) return Expected(name, "a whole number", *j);
    return Fail(name, fmt::format("expected one of {}, got {}", names, DescribeJson(*j)));
  }
  if (j->is_number_integer()) {
    const int64_t x = j->get<int64_t>();
    if (entries.empty()) {
      v = x;
      return;
    }
    for (const EnumEntry& e : entries)
      if (e.value == x) {
        v = x;
        return;
      }
  }
  if (entries.empty()) return Expected(name, "a whole number", *j);
  Fail(name, fmt::format("expected one of {}, got {}", names, DescribeJson(*j)));
}

// A true result with `out` empty means an authored null, which callers must tell apart from a
// failure; `why` is set only on failure.
bool JsonFieldReader::ParseRef(const Json& value, std::optional<RefSpec>& out, std::string& why) {
  out.reset();
  if (value.is_null()) return true;
  RefSpec spec;
  // Accepts an id above 0, a path that is not empty, or an id chain. The kind follows from the
  // JSON type, so the object form takes either kind under "id" as well as "path".
  auto fromKey = [&](const Json& key) -> bool {
    if (key.is_number_unsigned() && key.get<uint64_t>() > 0) {
      spec.byId = true;
      spec.id = key.get<uint64_t>();
      return true;
    }
    if (key.is_string() && !key.get<std::string>().empty()) {
      spec.byId = false;
      spec.path = key.get<std::string>();
      return true;
    }
    return ParseIdChain(key, spec);
  };
  if (fromKey(value)) {
    out = spec;
    return true;
  }
  if (value.is_object()) {
    bool haveKey = false;
    for (auto it = value.begin(); it != value.end(); ++it) {
      // Only one key may name the object: with both "id" and "path" the second is reported as
      // unexpected. A key whose value does not parse, such as "id": 0, ends in the same message.
      if ((it.key() == "id" || it.key() == "path") && !haveKey && fromKey(it.value())) {
        haveKey = true;
      } else if (it.key() == "component" && it.value().is_string()) {
        spec.component = it.value().get<std::string>();
      } else {
        why = fmt::format("unexpected '{}' in a reference", it.key());
        return false;
      }
    }
    // An object with a component but no id or path names nothing, and falls through to the error.
    if (haveKey) {
      out = spec;
      return true;
    }
  }
  why = fmt::format("expected a reference (an object id, a path, {{\"id\": N, \"component\": \"Type\"}} or null), got {}",
                    DescribeJson(value));
  return false;
}

// Compares exact type names, so the name of a base type does not match. If several components
// share the name, the first one is returned.
Object* JsonFieldReader::ComponentNamed(GameObject& object, const std::string& typeName) {
  if (typeName.empty() || typeName == "GameObject") return &object;
  for (const auto& c : object.components())
    if (typeName == c->TypeName()) return c.get();
  return nullptr;
}

void JsonFieldReader::Reference(std::string_view name, ReferenceSlot& slot) {
  const Json* j = Take(name);
  if (!j) return;
  std::optional<RefSpec> spec;
  std::string why;
  if (!ParseRef(*j, spec, why)) return Fail(name, why);
  // Null needs no lookup, so the slot is cleared at once.
  if (!spec) {
    slot.Set(nullptr);
    return;
  }
  // The place is written out now, because the frames it is built from are gone by the second pass.
  // The slot must still be usable then.
  refs_.push_back({slot, std::move(*spec), Place(name)});
}

void JsonFieldReader::Asset(std::string_view name, AssetSlot& slot) {
  const Json* j = Take(name);
  if (!j) return;
  // Null and an empty text both mean no asset.
  if (j->is_null() || (j->is_string() && j->get<std::string>().empty())) {
    slot.Set("", nullptr);
    return;
  }
  const std::string typeName = Resources::TypeName(slot.type);
  if (!j->is_string()) return Expected(name, "a resource path in quotes, or null", *j);
  const std::string path = j->get<std::string>();
  LoadErrors nested;
  std::shared_ptr<void> asset;
  // An asset marked onUse is only checked for existence, and its slot gets the path with a null
  // pointer. Others are loaded now. In both cases the condition is true on failure.
  if (slot.onUse ? !Resources::Exists(slot.type, path, nested)
                 : !(asset = Resources::Load(slot.type, path, nested))) {
    // The first nested error explains the failure on this field's own line; the rest follow under
    // the file and place they came from. The slot keeps its old value.
    const std::string first = nested.empty() ? "it could not be loaded" : nested.errors().front().Line();
    Fail(name, fmt::format("cannot load {} '{}': {}", typeName, path, first));
    for (size_t i = 1; i < nested.size(); ++i) {
      const LoadError& e = nested.errors()[i];
      errors_.Add(e.file, e.place, e.message);
    }
    return;
  }
  slot.Set(path, std::move(asset));
}

void JsonFieldReader::Actions(std::string_view name, ActionList& list) {
  const Json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) return Expected(name, "a list of bound actions", *j);
  // The authored list replaces the old one, but only once it is known to be an array.
  list.actions.clear();
  for (size_t i = 0; i < j->size(); ++i) {
    const Json& a = (*j)[i];
    // Uses the index in the file, which can differ from the one in list.actions: when entry 0 is
    // dropped, entry 1 is reported as [1] but stored at 0.
    const std::string place = fmt::format("{}[{}]", Place(name), i);
    if (!a.is_object() || !a.contains("method") || !a["method"].is_string() || !a.contains("target")) {
      errors_.Add(file_, place,
                  fmt::format("expected a bound action {{\"target\": ..., \"method\": \"Name\", \"argument\": ...}}, got {}",
                              DescribeJson(a)));
      continue;
    }
    // A stray key drops the entry only after its target has been parsed, so both mistakes are
    // reported in one load.
    bool bad = false;
    for (auto it = a.begin(); it != a.end(); ++it)
      if (it.key() != "target" && it.key() != "method" && it.key() != "argument") {
        errors_.Add(file_, place, fmt::format("unexpected '{}' in a bound action (expected target, method, argument)",
                                              it.key()));
        bad = true;
      }
    std::optional<RefSpec> target;
    std::string why;
    // A null target parses without a reason in `why`, yet an action cannot do without one, hence
    // the separate message.
    if (!ParseRef(a["target"], target, why) || !target) {
      errors_.Add(file_, place + ".target", why.empty() ? "a bound action needs a target" : why);
      continue;
    }
    if (bad) continue;
    BoundAction action;
    action.method = a["method"].get<std::string>();
    list.actions.push_back(std::move(action));
    // The list and an index are kept rather than a pointer to the action, as later push_backs may
    // move the actions. The list itself must stay where it is until the second pass. A missing
    // argument is stored as null.
    actions_.push_back({&list, list.actions.size() - 1, std::move(*target), std::nullopt,
                        a.contains("argument") ? a["argument"] : Json(), place});
  }
}

void JsonFieldReader::List(std::string_view name, ListSlot& list) {
  const Json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) return Expected(name, "a list [...]", *j);
  // SIZE_MAX stands for a list without a fixed size.
  if (list.FixedSize() != SIZE_MAX && j->size() != list.FixedSize())
    return Fail(name, fmt::format("expected a list of {}, got {} entries", list.FixedSize(), j->size()));
  // The entries must exist before VisitElement can fill them.
  if (!list.Resize(j->size())) return Fail(name, "this list cannot take that many entries");
  // A list directly inside a list element gets no name, so its place reads "grid[1][2]" without
  // the name repeated. This is settled before the loop pushes frames of its own.
  const std::string_view label = frames_.back().element ? std::string_view() : name;
  for (size_t i = 0; i < j->size(); ++i) {
    frames_.push_back({&(*j)[i], true, i, visited_.size(), label});
    list.VisitElement(i, *this);
    PopFrame();
  }
}

void JsonFieldReader::Record(std::string_view name, RecordSlot& record) {
  const Json* j = Take(name);
  if (!j) return;
  if (!j->is_object()) return Expected(name, "a record {...}", *j);
  // The new level starts at the present end of visited_, so its names stay apart from those of the
  // level around it.
  frames_.push_back({j, false, 0, visited_.size(), name});
  record.Visit(*this);
  CheckUnknown(frames_.back(), prefix_);
  PopFrame();
}

// Call this once the objects can be found. A failed entry adds an error and is passed over; it is
// not kept for another try, as both lists are emptied.
void JsonFieldReader::ResolveReferences(const ObjectFinder& find) {
  for (PendingRef& r : refs_) {
    std::string why;
    GameObject* go = find(r.spec, why);
    if (!go) {
      errors_.Add(file_, r.place, fmt::format("reference {} resolves to nothing: {}", r.spec.Describe(), why));
      continue;
    }
    // Without a component name the slot picks what suits it from the object; with one, that
    // component is taken or the entry fails.
    Object* target = r.spec.component.empty() ? r.slot.Pick(*go) : ComponentNamed(*go, r.spec.component);
    if (!target) {
      errors_.Add(file_, r.place,
                  r.spec.component.empty()
                      ? fmt::format("expected a reference to a {}; object {} has none (name the component)", r.slot.kind,
                                    r.spec.Describe())
                      : fmt::format("object {} has no {}", r.spec.Where(), r.spec.component));
      continue;
    }
    // The slot has the last word: it refuses a target of the wrong type, which can happen when the
    // component was named.
    if (!r.slot.Set(target))
      errors_.Add(file_, r.place,
                  fmt::format("expected a reference to a {}, {} is a {}", r.slot.kind, r.spec.Describe(),
                              TypeNameOf(target)));
  }
  refs_.clear();

  for (PendingAction& a : actions_) {
    BoundAction& action = a.list->actions[a.index];
    std::string why;
    GameObject* go = find(a.target, why);
    if (!go) {
      errors_.Add(file_, a.place + ".target",
                  fmt::format("target {} resolves to nothing: {}", a.target.Describe(), why));
      continue;
    }
    Object* target = nullptr;
    const MethodRegistry::Method* method = nullptr;
    // A named component is the only place searched for the method. Otherwise the object itself
    // comes first, then its components in order, and the first with such a method becomes the
    // target.
    if (!a.target.component.empty()) {
      target = ComponentNamed(*go, a.target.component);
      if (!target) {
        errors_.Add(file_, a.place + ".target", fmt::format("object {} has no {}", a.target.Where(), a.target.component));
        continue;
      }
      method = MethodRegistry::FindFor(*target, action.method);
    } else if ((method = MethodRegistry::FindFor(*go, action.method))) {
      target = go;
    } else {
      for (const auto& c : go->components())
        if ((method = MethodRegistry::FindFor(*c, action.method))) {
          target = c.get();
          break;
        }
    }
    if (!method) {
      // With a named component the line shows that component's type, otherwise "GameObject", as no
      // target was found.
      errors_.Add(file_, a.place + ".method",
                  fmt::format("unknown method '{}' on {} ({})", action.method, a.target.Describe(), TypeNameOf(target ? target : go)));
      continue;
    }
    const Json& arg = a.argument;
    auto badArg = [&](const char* what) {
      errors_.Add(file_, a.place + ".argument",
                  fmt::format("method '{}' takes {}, got {}", action.method, what, DescribeJson(arg)));
    };
    bool ok = true;
    switch (method->kind) {
      case ArgumentKind::None:
        // An argument left out was stored as null and passes, just like an authored null.
        if (!arg.is_null()) badArg("no argument"), ok = false;
        break;
      case ArgumentKind::Int:
        // Stricter than Integer: 3.0 is refused here because it is stored as a float.
        if (arg.is_number_integer() && arg.get<int64_t>() >= INT32_MIN && arg.get<int64_t>() <= INT32_MAX)
          action.argument = static_cast<int>(arg.get<int64_t>());
        else
          badArg("a whole number"), ok = false;
        break;
      case ArgumentKind::Float: {
        float f;
        // The infinity texts are accepted here too.
        if (ToFloat(arg, f))
          action.argument = f;
        else
          badArg("a number"), ok = false;
        break;
      }
      case ArgumentKind::Bool:
        if (arg.is_boolean())
          action.argument = arg.get<bool>();
        else
          badArg("true or false"), ok = false;
        break;
      case ArgumentKind::Text:
        if (arg.is_string())
          action.argument = arg.get<std::string>();
        else
          badArg("a text"), ok = false;
        break;
      case ArgumentKind::Object: {
        std::optional<RefSpec> spec;
        std::string w;
        if (!ParseRef(arg, spec, w)) {
          badArg("a reference");
          ok = false;
          break;
        }
        // A null or missing argument is valid and binds an empty reference.
        if (!spec) {
          action.argument = Ref<Object>();
          break;
        }
        GameObject* ago = find(*spec, w);
        // Without a component name this gives the object itself, unlike a reference field, where
        // the slot picks.
        Object* obj = ago ? ComponentNamed(*ago, spec->component) : nullptr;
        if (!obj) {
          errors_.Add(file_, a.place + ".argument", fmt::format("reference {} resolves to nothing", spec->Describe()));
          ok = false;
          break;
        }
        action.argument = Ref<Object>(obj);
        break;
      }
    }
    // The target is set only when the argument fits. After an error the action stays in its list
    // without it.
    if (ok) action.target = Ref<Object>(target);
  }
  actions_.clear();
}

}  // namespace engine
