/*
 * Turns a placed copy of a template back into JSON holding the template's path and what differs
 * from it. Match walks the copy and the prototype side by side and fills the pairs; Write relies
 * on them, because it reads the components of both sides at the same index without checking again.
 * Transforms and component fields are compared in their written form, so a difference that the
 * written form drops makes no override.
 */
#include "engine/assets/placement_writer.h"

#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

#include <string>
#include <unordered_map>

namespace engine {
namespace {

using OrderedJson = PlacementWriter::Json;

// `root`: the copy's root, which may have more children and components than the prototype's, after them.
bool SameShape(const GameObject& copy, const GameObject& prototype, PlacementWriter::Pairs& pairs, bool root) {
  const auto& a = copy.components();
  const auto& b = prototype.components();
  // With 2 components on the prototype's root, a copy's root with 3 passes if the first 2 have the
  // same types in the same order; below the root the counts must be equal.
  if (root ? a.size() < b.size() : a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (std::string_view(a[i]->TypeName()) != b[i]->TypeName()) return false;
  const Transform& ct = copy.transform();
  const Transform& pt = prototype.transform();
  if (root ? ct.childCount() < pt.childCount() : ct.childCount() != pt.childCount()) return false;
  // Added before the children are visited, which puts the root first and parents ahead of
  // children. A later mismatch leaves the list partly filled, and Match clears it.
  pairs.emplace_back(&copy, &prototype);
  for (size_t i = 0; i < pt.childCount(); ++i)
    if (!SameShape(ct.GetChild(i)->gameObject(), pt.GetChild(i)->gameObject(), pairs, false)) return false;
  return true;
}

// The prototype's path below the template's root ("" for the root itself).
std::string PathBelow(const GameObject& root, const GameObject& go) {
  std::string path;
  // Climbs from the object and puts names in front: for Arm under Body under the root, the path is
  // "Arm", then "Body/Arm". The root's own name is left out.
  for (const Transform* t = &go.transform(); t && t != &root.transform(); t = t->parent())
    path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
  return path;
}

OrderedJson Vec(const Vec3& v) {
  return OrderedJson::array({JsonFieldWriter::FloatValue(v.x), JsonFieldWriter::FloatValue(v.y), JsonFieldWriter::FloatValue(v.z)});
}

// "Type", or "Type[n]" for the object's n-th component of that type after the first.
std::string ComponentKey(const GameObject& go, size_t index) {
  // For Transform, Light, Light, index 1 has no Light before it and gives "Light"; index 2 has one
  // and gives "Light[1]".
  const auto& list = go.components();
  size_t before = 0;
  for (size_t i = 0; i < index; ++i)
    if (std::string_view(list[i]->TypeName()) == list[index]->TypeName()) ++before;
  std::string key = list[index]->TypeName();
  return before ? key + "[" + std::to_string(before) + "]" : key;
}

}  // namespace

bool PlacementWriter::Match(const GameObject& copy, const GameObject& prototype, Pairs& pairs) {
  pairs.clear();
  if (!SameShape(copy, prototype, pairs, true)) {
    pairs.clear();
    return false;
  }
  // Overrides name objects by path; a path that finds an earlier namesake cannot.
  for (size_t i = 1; i < pairs.size(); ++i)
    if (prototype.transform().Find(PathBelow(prototype, *pairs[i].second)) != &pairs[i].second->transform()) {
      pairs.clear();
      return false;
    }
  return true;
}

// Expects `pairs` from a successful Match of this copy against the template's first root, and a
// template that has at least one root.
OrderedJson PlacementWriter::Write(const PlacedCopy& placed, const Pairs& pairs, const JsonFieldWriter::RefWriter& refs) {
  const GameObject& copy = *placed.root;
  const GameObject& proto = *placed.source->roots().front();
  OrderedJson n = OrderedJson::object();
  n["name"] = copy.name();
  n["template"] = placed.source->resourcePath();
  if (copy.tag() != proto.tag()) n["tag"] = copy.tagName();
  if (copy.layer() != proto.layer()) n["layer"] = copy.layer();
  if (copy.activeSelf() != proto.activeSelf()) n["active"] = copy.activeSelf();
  const Transform& ct = copy.transform();
  const Transform& pt = proto.transform();
  if (Vec(ct.localPosition()) != Vec(pt.localPosition())) n["position"] = Vec(ct.localPosition());
  if (JsonFieldWriter::RotationValue(ct.localRotation()) != JsonFieldWriter::RotationValue(pt.localRotation()))
    n["rotation"] = JsonFieldWriter::RotationValue(ct.localRotation());
  if (Vec(ct.localScale()) != Vec(pt.localScale())) n["scale"] = Vec(ct.localScale());

  // The prototypes' references are written as the copy's counterparts, so an
  // unchanged field writes the same on both sides.
  std::unordered_map<const GameObject*, const GameObject*> copyOf;
  for (const auto& [c, p] : pairs) copyOf.emplace(p, c);
  // If a prototype's field refers to the prototype's Body and the copy's field to the copy's Body,
  // both come out as `refs` names the copy's Body, and the field counts as unchanged. A prototype
  // reference to an object outside the pairs is written as null.
  JsonFieldWriter::RefWriter protoRefs = [&](Object* target, const ReferenceSlot* slot) -> OrderedJson {
    if (!target) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
      auto it = copyOf.find(go);
      return it == copyOf.end() ? OrderedJson(nullptr) : refs(const_cast<GameObject*>(it->second), slot);
    }
    auto* comp = dynamic_cast<Component*>(target);
    auto it = comp ? copyOf.find(&comp->gameObject()) : copyOf.end();
    if (it == copyOf.end()) return nullptr;
    const auto& from = comp->gameObject().components();
    const auto& to = it->second->components();
    // A component is carried over by its index, which works because Match found the same types in
    // the same order on both objects.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
      if (from[i].get() == comp) return refs(to[i].get(), slot);
    return nullptr;
  };
  JsonFieldWriter copyFields(refs);
  JsonFieldWriter protoFields(protoRefs);

  OrderedJson overrides = OrderedJson::object();
  for (const auto& [c, p] : pairs) {
    OrderedJson entry = OrderedJson::object();
    // The root's name, flags and transform already stand at the top of the placement. Its
    // component fields still go through the overrides, under the empty path.
    if (c != &copy) {
      OrderedJson object = OrderedJson::object();
      if (c->name() != p->name()) object["name"] = c->name();
      if (c->tag() != p->tag()) object["tag"] = c->tagName();
      if (c->activeSelf() != p->activeSelf()) object["active"] = c->activeSelf();
      if (c->layer() != p->layer()) object["layer"] = c->layer();
      if (!object.empty()) entry["GameObject"] = std::move(object);
      OrderedJson transform = OrderedJson::object();
      const Transform& a = c->transform();
      const Transform& b = p->transform();
      if (Vec(a.localPosition()) != Vec(b.localPosition())) transform["position"] = Vec(a.localPosition());
      if (JsonFieldWriter::RotationValue(a.localRotation()) != JsonFieldWriter::RotationValue(b.localRotation()))
        transform["rotation"] = JsonFieldWriter::RotationValue(a.localRotation());
      if (Vec(a.localScale()) != Vec(b.localScale())) transform["scale"] = Vec(a.localScale());
      if (!transform.empty()) entry["Transform"] = std::move(transform);
    }
    const auto& cc = c->components();
    const auto& pc = p->components();
    // Components added to the root after the template's are the file's own, written with the placement.
    for (size_t i = 0; i < pc.size(); ++i) {
      // The Transform is covered by the position, rotation and scale comparisons above.
      if (cc[i].get() == &c->transform()) continue;
      OrderedJson mine = copyFields.WriteComponent(*cc[i]);
      OrderedJson theirs = protoFields.WriteComponent(*pc[i]);
      OrderedJson changed = OrderedJson::object();
      // Compares by top-level key: {"speed": 5, "hp": 10} against {"speed": 3, "hp": 10} leaves
      // {"speed": 5}. A list or object that differs in one element is written whole.
      for (auto it = mine.begin(); it != mine.end(); ++it) {
        auto other = theirs.find(it.key());
        if (other == theirs.end() || *other != it.value()) changed[it.key()] = it.value();
      }
      if (!changed.empty()) entry[ComponentKey(*c, i)] = std::move(changed);
    }
    // The path is made of the prototype's names, so an object renamed in the copy is still
    // addressed by the name it has in the template.
    if (!entry.empty()) overrides[PathBelow(proto, *p)] = std::move(entry);
  }
  if (!overrides.empty()) n["overrides"] = std::move(overrides);
  return n;
}

}  // namespace engine
