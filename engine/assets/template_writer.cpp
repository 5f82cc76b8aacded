/*
 * Turns a tree of live objects into ordered JSON, and that JSON into text. A Writer makes four
 * passes: it gathers the objects, settles which copies become placements, hands out ids, then
 * builds the nodes. Each pass needs the ones before it, since nodes and references look ids up
 * with at(), which throws for an object that has none. A scene runs each pass over all its roots
 * before starting the next, so an object under one root can refer to one under another.
 */
#include "engine/assets/template_writer.h"

#include "engine/assets/json_field_writer.h"
#include "engine/assets/placement_writer.h"
#include "engine/assets/scene_settings_fields.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

#include <unordered_set>

namespace engine {
namespace {

using OrderedJson = nlohmann::ordered_json;

class Writer {
 public:
  explicit Writer(TemplateWriter::Ids& ids) : ids_(ids) {}

  void Collect(const GameObject& go) {
    inTree_.insert(&go);
    // next_ ends one above the highest id found in the tree: ids 3 and 7 leave it at 8. Ids the
    // map holds for objects outside the tree are not counted.
    if (auto it = ids_.find(&go); it != ids_.end()) next_ = std::max(next_, it->second + 1);
    for (Transform* c : go.transform().children()) Collect(c->gameObject());
  }

  // After Collect: the placed copies in the tree that still match their
  // template. A copy inside another written placement is part of that one.
  void Place(const PlacedCopies& placed) {
    std::vector<std::pair<const PlacedCopy*, PlacementWriter::Pairs>> matched;
    for (const PlacedCopy& p : placed) {
      // A placement stands for a single root, so a source with none or several is passed over, as
      // is a copy whose root is not being written. Neither is logged.
      if (!p.root || !p.source || p.source->roots().size() != 1 || !inTree_.count(p.root)) continue;
      PlacementWriter::Pairs pairs;
      if (PlacementWriter::Match(*p.root, *p.source->roots().front(), pairs))
        matched.emplace_back(&p, std::move(pairs));
      else
        log::Warn("'{}' no longer has the children and components of '{}'; written out in full", p.root->name(),
                  p.source->resourcePath());
    }
    // Each matched copy's objects except its root, which is the first pair. It is filled from all
    // matches before any is accepted, so the order in which outer and nested copies are listed
    // does not matter.
    std::unordered_set<const GameObject*> within;
    for (const auto& [p, pairs] : matched)
      for (size_t i = 1; i < pairs.size(); ++i) within.insert(pairs[i].first);
    for (auto& [p, pairs] : matched) {
      if (within.count(p->root) || placed_.count(p->root)) continue;
      // Must come before pairs is moved away below. Every root named here gets its placed_ entry
      // in the next statement, which is why Ref can use placed_.at.
      for (size_t i = 1; i < pairs.size(); ++i) inside_[pairs[i].first] = {p->root, pairs[i].second};
      placed_.emplace(p->root, Placement{*p, std::move(pairs)});
    }
  }

  void AssignIds(const GameObject& go) {
    // An id already in the map is kept, so saving again does not renumber. Numbers go out parent
    // first: with next_ at 8, a new object gets 8 and its first new child 9.
    if (!ids_.count(&go)) ids_[&go] = next_++;
    // Objects of a placed copy are named through it; children added to its root are the file's own.
    for (const GameObject* c : OwnChildren(go)) AssignIds(*c);
  }

  // The children written under `go`: all of them, or for a placed copy those after its template's.
  std::vector<const GameObject*> OwnChildren(const GameObject& go) const {
    const auto& all = go.transform().children();
    size_t from = 0;
    // Counts on a copy keeping its template's children first: with two in the template and three
    // here, only the one at index 2 is returned.
    if (auto p = placed_.find(&go); p != placed_.end()) from = p->second.copy.source->roots().front()->transform().childCount();
    std::vector<const GameObject*> out;
    for (size_t i = from; i < all.size(); ++i) out.push_back(&all[i]->gameObject());
    return out;
  }

  OrderedJson Node(const GameObject& go) {
    if (auto p = placed_.find(&go); p != placed_.end()) {
      OrderedJson n = OrderedJson::object();
      n["id"] = ids_.at(&go);
      OrderedJson rest = PlacementWriter::Write(p->second.copy, p->second.pairs, RefWriter());
      for (auto it = rest.begin(); it != rest.end(); ++it) n[it.key()] = std::move(it.value());
      OrderedJson components = Components(go, p->second.copy.source->roots().front()->components().size());
      if (!components.empty()) n["components"] = std::move(components);
      OrderedJson children = OrderedJson::array();
      for (const GameObject* c : OwnChildren(go)) children.push_back(Node(*c));
      if (!children.empty()) n["children"] = std::move(children);
      return n;
    }
    OrderedJson n = OrderedJson::object();
    n["id"] = ids_.at(&go);
    n["name"] = go.name();
    // From here on, a value equal to the default it is compared with is left out, so the reader
    // has to assume the same defaults.
    if (go.tag() != Tags::kUntagged) n["tag"] = go.tagName();
    if (go.layer() != 0) {
      const std::string& layerName = Layers::LayerToName(go.layer());
      // The name is used only when it leads back to this layer. If layers 8 and 9 shared a name
      // that resolves to 8, an object on 9 would be written as the number 9.
      if (!layerName.empty() && Layers::NameToLayer(layerName) == go.layer())
        n["layer"] = layerName;
      else
        n["layer"] = go.layer();
    }
    if (!go.activeSelf()) n["active"] = false;
    Transform& t = go.transform();
    if (t.localPosition() != Vec3{0.0f}) {
      const Vec3& p = t.localPosition();
      n["position"] = OrderedJson::array({JsonFieldWriter::FloatValue(p.x), JsonFieldWriter::FloatValue(p.y),
                                   JsonFieldWriter::FloatValue(p.z)});
    }
    if (t.localRotation() != kIdentity) n["rotation"] = JsonFieldWriter::RotationValue(t.localRotation());
    if (t.localScale() != Vec3{1.0f}) {
      const Vec3& s = t.localScale();
      n["scale"] = OrderedJson::array({JsonFieldWriter::FloatValue(s.x), JsonFieldWriter::FloatValue(s.y),
                                JsonFieldWriter::FloatValue(s.z)});
    }
    OrderedJson components = Components(go, 0);
    if (!components.empty()) n["components"] = std::move(components);
    OrderedJson children = OrderedJson::array();
    for (Transform* c : t.children()) children.push_back(Node(c->gameObject()));
    if (!children.empty()) n["children"] = std::move(children);
    return n;
  }

  // The object's components from index `from` on (a placed root's own come after its template's), the
  // Transform left out.
  OrderedJson Components(const GameObject& go, size_t from) {
    OrderedJson components = OrderedJson::array();
    JsonFieldWriter fields(RefWriter());
    const auto& all = go.components();
    // The index runs over the full list, Transform included, so a template's components().size()
    // can be passed as it is.
    for (size_t i = from; i < all.size(); ++i) {
      Component& c = *all[i];
      if (&c == &go.transform()) continue;
      OrderedJson entry{{"type", c.TypeName()}};
      if (!c.enabled()) entry["enabled"] = false;
      OrderedJson f = fields.WriteComponent(c);
      if (!f.empty()) entry["fields"] = std::move(f);
      components.push_back(std::move(entry));
    }
    return components;
  }

  JsonFieldWriter::RefWriter RefWriter() {
    // The callback holds this Writer by pointer, so it must not outlive it, and it may run only
    // once ids are assigned.
    return [this](Object* target, const ReferenceSlot* slot) { return Ref(target, slot); };
  }

 private:
  OrderedJson Ref(Object* target, const ReferenceSlot* slot) {
    if (!target) return nullptr;
    auto* go = dynamic_cast<GameObject*>(target);
    auto* comp = dynamic_cast<Component*>(target);
    GameObject* owner = go ? go : comp ? &comp->gameObject() : nullptr;
    if (!owner || !inTree_.count(owner)) {
      log::Warn("a reference to '{}', outside what is being written, is saved as empty",
                owner ? owner->name() : std::string("?"));
      return nullptr;
    }
    OrderedJson id;
    if (auto in = inside_.find(owner); in != inside_.end()) {
      // [placement id, ids inside the placed template ...]
      std::vector<uint64_t> chain = placed_.at(in->second.root).copy.source->IdChainOf(*in->second.prototype);
      if (chain.empty()) {
        log::Warn("a reference to '{}', which has no id in its template '{}', is saved as empty", owner->name(),
                  placed_.at(in->second.root).copy.source->resourcePath());
        return nullptr;
      }
      // For a placement with id 12 and a chain holding only 4, the reference becomes [12, 4].
      id = OrderedJson::array({ids_.at(in->second.root)});
      for (uint64_t i : chain) id.push_back(i);
    } else {
      id = ids_.at(owner);
    }
    // The short form when reading it back picks the same target.
    if (slot ? slot->Pick(*owner) == target : go != nullptr) return id;
    // Reached when the bare id would lead elsewhere, for example when the slot would pick another
    // component of the same object. Without a slot, the bare id is used only for a GameObject.
    return OrderedJson{{"id", id}, {"component", comp ? comp->TypeName() : "GameObject"}};
  }

  struct Placement {
    PlacedCopy copy;
    PlacementWriter::Pairs pairs;
  };
  struct Inside {
    const GameObject* root;
    const GameObject* prototype;
  };

  TemplateWriter::Ids& ids_;
  std::unordered_map<const GameObject*, Placement> placed_;
  std::unordered_map<const GameObject*, Inside> inside_;
  std::unordered_set<const GameObject*> inTree_;
  uint64_t next_ = 1;
};

}  // namespace

OrderedJson TemplateWriter::WriteTemplate(const GameObject& root, Ids& ids, const PlacedCopies& placed) {
  Writer w(ids);
  w.Collect(root);
  w.Place(placed);
  w.AssignIds(root);
  return OrderedJson{{"format", 1}, {"root", w.Node(root)}};
}

OrderedJson TemplateWriter::WriteScene(const std::vector<const GameObject*>& roots, const SceneSettings& settings, Ids& ids,
                                const PlacedCopies& placed) {
  Writer w(ids);
  for (const GameObject* r : roots) w.Collect(*r);
  w.Place(placed);
  for (const GameObject* r : roots) w.AssignIds(*r);
  OrderedJson objects = OrderedJson::array();
  for (const GameObject* r : roots) objects.push_back(w.Node(*r));
  // The settings come in as const, so the visitor is given a copy.
  SceneSettings copy = settings;
  JsonFieldWriter fields(w.RefWriter());
  OrderedJson s = fields.WriteRecord([&](FieldVisitor& v) { VisitFields(v, copy); });
  return OrderedJson{{"format", 1}, {"objects", std::move(objects)}, {"settings", std::move(s)}};
}

namespace {

// Tells whether a value goes on one line: plain values, empty objects, and arrays holding no array
// or object, however long. [1, 2, 3] is flat; [[0, 1], [2, 3]] is not, though each inner list is.
bool Flat(const OrderedJson& j) {
  if (j.is_array()) {
    for (const OrderedJson& e : j)
      if (e.is_structured()) return false;
    return true;
  }
  return !j.is_object() || j.empty();
}

// Like dump(2), but short lists of plain values (positions, colours, curve
// keys) stay on one line, so files read and diff well.
void Dump(const OrderedJson& j, int indent, std::string& out) {
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
  // throw and end the save.
  const auto flat = [](const OrderedJson& v) { return v.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); };
  if (Flat(j)) {
    if (!j.is_array()) {
      out += flat(j);
      return;
    }
    out += '[';
    for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + flat(j[i]);
    out += ']';
    return;
  }
  const std::string pad(static_cast<size_t>(indent + 2), ' ');
  out += j.is_array() ? "[\n" : "{\n";
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    out += pad;
    if (j.is_object()) out += flat(OrderedJson(it.key())) + ": ";
    Dump(*it, indent + 2, out);
    out += i + 1 < j.size() ? ",\n" : "\n";
  }
  out += std::string(static_cast<size_t>(indent), ' ') + (j.is_array() ? "]" : "}");
}

}  // namespace

std::string TemplateWriter::ToText(const OrderedJson& doc) {
  std::string out;
  Dump(doc, 0, out);
  return out + "\n";
}

}  // namespace engine
