/*
 * Builds Template objects from JSON text or files and copies them into worlds. Text passes a
 * depth-limited JSON reader, then the Parser creates prototype objects in the template's private
 * world, expands placed templates among them, and resolves references once the whole tree exists.
 * Problems go into a shared LoadErrors, and a template whose parsing added an error is dropped
 * instead of returned half built. The finished template keeps its id tables and placements, which
 * translate between prototypes and the id chains that name them, and a file stamp that shows later
 * whether its sources were edited.
 */
#include "engine/assets/template.h"

#include "engine/assets/asset_file_reader.h"
#include "engine/assets/editing.h"
#include "engine/assets/json_field_reader.h"
#include "engine/assets/json_disposal.h"
#include "engine/assets/json_parse.h"
#include "engine/assets/nested_template_expander.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_settings_fields.h"
#include "engine/assets/template_read_ahead.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <unordered_set>

namespace engine {
namespace {

using Json = nlohmann::json;

// Bracket depth of the raw text, so a hostile file cannot exhaust the stack
// anywhere in parsing, walking or freeing it.
bool NestingWithin(std::string_view text, int limit) {
  // One counter serves both kinds of bracket, and whether they pair up is left to the JSON parser.
  // With a limit of 2, the text [[{ is refused at its third character.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is stepped over, so an escaped quote does not end the
      // string and expose the brackets behind it to the count.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

// Fills one Template from a parsed document. Most errors are noted and reading goes on, so a
// single run can report many problems; Build then discards the template if anything was noted.
// Node calls itself for children and hands components to Component, and all of them write straight
// into the template's tables.
class Template::Parser {
 public:
  Parser(Template& t, LoadErrors& errors)
      : t_(t), errors_(errors), reader_(t.fileName_, errors), expander_(t, reader_, errors) {}

  void Run(const Json& doc) {
    const std::string& file = t_.fileName_;
    if (!doc.is_object()) {
      errors_.Add(file, "", fmt::format("expected a template {{\"root\": ...}} or a scene {{\"objects\": [...]}}, got {}",
                                        DescribeJson(doc)));
      return;
    }
    // The keys are collected first and acted on after the loop, so their order in the file does
    // not matter and a clash such as root beside objects is seen before any object is made.
    const Json* root = nullptr;
    const Json* objects = nullptr;
    const Json* settings = nullptr;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& k = it.key();
      if (k == "format") {
        if (!it->is_number_unsigned() || it->get<uint64_t>() != 1)
          errors_.Add(file, "format", fmt::format("expected format 1, got {}", DescribeJson(*it)));
      } else if (k == "root") {
        root = &*it;
      } else if (k == "objects") {
        objects = &*it;
      } else if (k == "settings") {
        settings = &*it;
      } else {
        errors_.Add(file, k, "unknown top-level key (expected format, root, objects, settings)");
      }
    }
    if (root && objects) {
      errors_.Add(file, "", "a file is a template (root) or a scene (objects), not both");
      return;
    }
    if (!root && !objects) {
      errors_.Add(file, "", "expected a template {\"root\": ...} or a scene {\"objects\": [...]}");
      return;
    }
    if (root) {
      if (settings) errors_.Add(file, "settings", "scene settings belong in a scene file (objects), not a template");
      if (GameObject* go = Node(*root, "", "root", 0)) t_.roots_.push_back(go);
    } else {
      // Set before the list is checked, because the presence of "objects" is what makes a file a
      // scene, even when the list is empty.
      t_.isScene_ = true;
      if (!objects->is_array()) {
        errors_.Add(file, "objects", fmt::format("expected a list of objects, got {}", DescribeJson(*objects)));
      } else {
        for (size_t i = 0; i < objects->size(); ++i)
          if (GameObject* go = Node((*objects)[i], "", fmt::format("objects[{}]", i), 0)) t_.roots_.push_back(go);
      }
      if (settings)
        reader_.ReadRecord(*settings, "settings", [&](FieldVisitor& v) { VisitFields(v, t_.settings_); });
    }
    // Done last, because a reference may point at an object further down the file, and byId_ and
    // roots_ are complete only once all nodes have been read.
    reader_.ResolveReferences([this](const RefSpec& spec, std::string& why) { return Find(spec, why); });
  }

 private:
  // Finds the prototype a reference means, by id or by path, or returns null with the reason in
  // `why`. An id may be followed by ids inside a placed copy, which FindByIds walks.
  GameObject* Find(const RefSpec& spec, std::string& why) const {
    if (spec.byId) {
      auto it = t_.byId_.find(spec.id);
      if (it == t_.byId_.end()) {
        why = fmt::format("no object in this file has id {}", spec.id);
        return nullptr;
      }
      if (spec.inside.empty()) return it->second;
      if (GameObject* found = t_.FindByIds(spec.id, spec.inside)) return found;
      std::string inside;
      // The ids are joined for the message, so 4 and 7 read as "4/7".
      for (uint64_t i : spec.inside) inside += fmt::format("{}{}", inside.empty() ? "" : "/", i);
      why = fmt::format("the copy placed as id {} has no object {} in its template", spec.id, inside);
      return nullptr;
    }
    const std::string& p = spec.path;
    // For "Player/Arm/Hand" the root must be named "Player" and its transform is searched for
    // "Arm/Hand". Without a slash, find gives npos and the substr takes the whole text as the
    // root's name.
    const size_t slash = p.find('/');
    const std::string_view first = std::string_view(p).substr(0, slash);
    // Roots may share a name, so when the rest of the path is not under one of them the search
    // moves on to the next.
    for (GameObject* r : t_.roots_) {
      if (r->name() != first) continue;
      if (slash == std::string::npos) return r;
      if (Transform* found = r->transform().Find(std::string_view(p).substr(slash + 1))) return &found->gameObject();
    }
    why = fmt::format("no object at path '{}' (paths start with a root object's name)", p);
    return nullptr;
  }

  // Builds one object with everything under it and returns null when the object itself could not
  // be made. `parentPath` is built from object names, while `where` gives the position in the
  // file, for messages written before a name is known.
  GameObject* Node(const Json& node, const std::string& parentPath, const std::string& where, int depth) {
    const std::string& file = t_.fileName_;
    if (!node.is_object()) {
      errors_.Add(file, where, fmt::format("expected an object {{\"name\": ...}}, got {}", DescribeJson(node)));
      return nullptr;
    }
    if (depth > kMaxDepth) {
      errors_.Add(file, where, fmt::format("objects nested deeper than {} levels", kMaxDepth));
      return nullptr;
    }
    const auto placedKey = node.find("template");
    const bool placed = placedKey != node.end();
    // Counting goes on past the limit, but only the first object over it, number 200001, is
    // reported; otherwise each one after it would add a line of its own.
    if (++objectCount_ > kMaxObjects) {
      if (objectCount_ == kMaxObjects + 1)
        errors_.Add(file, where, fmt::format("more than {} objects in one file", kMaxObjects));
      return nullptr;
    }
    // The default name alone cannot show whether the file gave one, so `named` records it; a
    // placement is renamed only when it did.
    std::string name = "GameObject";
    bool named = false;
    if (auto it = node.find("name"); it != node.end()) {
      if (it->is_string() && it->get_ref<const std::string&>().size() > kMaxNameLength) {
        // Cut short, so the paths of everything under it stay short too.
        const std::string& whole = it->get_ref<const std::string&>();
        name = whole.substr(0, 40) + "...";
        errors_.Add(file, where + ".name",
                    fmt::format("a name of {} characters; names are at most {}", whole.size(), kMaxNameLength));
        named = true;
      } else if (it->is_string()) {
        name = it->get<std::string>();
        named = true;
      } else {
        errors_.Add(file, where + ".name", fmt::format("expected a name in quotes, got {}", DescribeJson(*it)));
      }
    }
    // With an empty stack this is a root, and it goes under the inactive holder, which keeps it
    // from waking.
    Transform* parent = parentStack_.empty() ? &t_.holder_->transform() : parentStack_.back();
    GameObject* go = nullptr;
    if (placed) {
      // A copy of another template; unnamed, it keeps that template's root name.
      const std::string label = !named ? where : parentPath.empty() ? name : parentPath + "/" + name;
      go = expander_.Place(*placedKey, parent, label + ": template");
      if (!go) return nullptr;
      if (named) go->SetName(name);
      // From here on `name` is what the object is really called, so the paths in messages and
      // those passed to its children match the tree.
      name = go->name();
    } else {
      go = t_.world_->CreateObject(name, parent);
    }
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

    // The three placement keys are gathered into a record of their own, and the larger parts are
    // kept as pointers, so they can be applied in a fixed order after the loop whatever order the
    // file has.
    Json placement = Json::object();
    const Json* components = nullptr;
    const Json* children = nullptr;
    const Json* overrides = nullptr;
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& k = it.key();
      const Json& v = *it;
      if (k == "name" || k == "template") continue;
      if (k == "id") {
        // Zero is refused because IdOf returns 0 to mean that an object has no id.
        if (!v.is_number_unsigned() || v.get<uint64_t>() == 0) {
          errors_.Add(file, path + ": id", fmt::format("expected a whole number above 0, got {}", DescribeJson(v)));
        } else if (!t_.byId_.emplace(v.get<uint64_t>(), go).second) {
          errors_.Add(file, path + ": id", fmt::format("id {} is already used by another object", v.get<uint64_t>()));
        } else {
          t_.ids_[go] = v.get<uint64_t>();
        }
      } else if (k == "tag") {
        if (v.is_string())
          go->SetTag(v.get<std::string>());
        else
          errors_.Add(file, path + ": tag", fmt::format("expected a tag name in quotes, got {}", DescribeJson(v)));
      } else if (k == "layer") {
        // A name is tried first; a number must lie from 0 to one below Layers::kCount. Text that
        // names no layer fails both tests and is reported.
        if (v.is_string() && Layers::NameToLayer(v.get<std::string>()) >= 0)
          go->SetLayer(Layers::NameToLayer(v.get<std::string>()));
        else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < Layers::kCount)
          go->SetLayer(static_cast<int>(v.get<int64_t>()));
        else
          errors_.Add(file, path + ": layer",
                      fmt::format("expected a defined layer name or a number 0-{}, got {}", Layers::kCount - 1,
                                  DescribeJson(v)));
      } else if (k == "active") {
        if (v.is_boolean())
          go->SetActive(v.get<bool>());
        else
          errors_.Add(file, path + ": active", fmt::format("expected true or false, got {}", DescribeJson(v)));
      } else if (k == "position" || k == "rotation" || k == "scale") {
        placement[k] = v;
      } else if (k == "components") {
        components = &v;  // on a placement: more components on the copy's root, after its own
      } else if (k == "children") {
        children = &v;  // on a placement: more objects under the copy's root, after its own
      } else if (k == "overrides" && placed) {
        overrides = &v;
      } else if (placed) {
        errors_.Add(file, path + ": " + k,
                    "unknown key for a placed template (expected id, name, template, tag, layer, active, position, "
                    "rotation, scale, overrides, components, children)");
      } else {
        errors_.Add(file, path + ": " + k,
                    "unknown key (expected id, name, tag, layer, active, position, rotation, scale, components, "
                    "children, or template for a placed copy)");
      }
    }
    // Overrides are applied before the node's own position, rotation and scale, so for the copy's
    // root the values written directly on the placement are set last.
    if (overrides) expander_.Override(*overrides, *go, path);
    // objectCount() adds this to the size of ids_, so an object whose id was refused is counted
    // here too.
    if (!t_.ids_.count(go)) ++t_.unnumbered_;

    if (!placement.empty()) {
      // The starting values are the object's present ones, which for a placed copy came from its
      // template. A placement that gives only a position therefore still has that template's
      // rotation and scale to write back.
      Vec3 p = go->transform().localPosition();
      Quat q = go->transform().localRotation();
      Vec3 s = go->transform().localScale();
      reader_.ReadRecord(placement, path, [&](FieldVisitor& v) {
        v.Field("position", p);
        v.Field("rotation", q);
        v.Field("scale", s);
      });
      go->transform().SetLocalPosition(p);
      go->transform().SetLocalRotation(q);
      go->transform().SetLocalScale(s);
    }

    if (components) {
      if (!components->is_array()) {
        errors_.Add(file, path + ": components", fmt::format("expected a list of components, got {}", DescribeJson(*components)));
      } else {
        for (size_t i = 0; i < components->size(); ++i) Component(go, (*components)[i], path, i);
      }
    }

    if (children) {
      if (!children->is_array()) {
        errors_.Add(file, path + ": children", fmt::format("expected a list of objects, got {}", DescribeJson(*children)));
      } else {
        // Node takes its parent from the top of this stack, so the push and pop must enclose
        // exactly the children. Null results are ignored here because the failure is already in
        // the errors.
        parentStack_.push_back(&go->transform());
        for (size_t i = 0; i < children->size(); ++i)
          Node((*children)[i], path, path + ": children[" + std::to_string(i) + "]", depth + 1);
        parentStack_.pop_back();
      }
    }
    return go;
  }

  void Component(GameObject* go, const Json& c, const std::string& path, size_t index) {
    const std::string& file = t_.fileName_;
    const std::string where = path + ": components[" + std::to_string(index) + "]";
    // The type has to be known before anything else, since the factory lookup and the later
    // messages depend on it.
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      errors_.Add(file, where,
                  fmt::format("expected a component {{\"type\": \"Name\", \"fields\": {{...}}}}, got {}", DescribeJson(c)));
      return;
    }
    const std::string type = c["type"].get<std::string>();
    // An unknown key does not stop the component from being built, so mistakes in its fields show
    // up in the same run.
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
        errors_.Add(file, fmt::format("{}: {}", path, type),
                    fmt::format("unknown key '{}' (expected type, enabled, fields)", it.key()));
    // Refused ahead of the registry lookup, so that the message can say where placement belongs
    // instead of calling the type unknown.
    if (type == "Transform") {
      errors_.Add(file, where, "every object has a Transform; write position, rotation and scale on the object");
      return;
    }
    ComponentRegistry::Factory make = ComponentRegistry::Find(type);
    if (!make) {
      errors_.Add(file, where, fmt::format("unknown component type '{}'", type));
      return;
    }
    // The engine:: is needed, because inside this class the plain name Component means this
    // method.
    engine::Component* made = make(*go);
    if (auto e = c.find("enabled"); e != c.end()) {
      if (e->is_boolean())
        made->SetEnabled(e->get<bool>());
      else
        errors_.Add(file, fmt::format("{}: {}.enabled", path, type),
                    fmt::format("expected true or false, got {}", DescribeJson(*e)));
    }
    if (auto f = c.find("fields"); f != c.end()) reader_.ReadComponent(*f, *made, path);
  }

  Template& t_;
  LoadErrors& errors_;
  // Must stay above expander_: members are built in the order they are declared, and the
  // expander's constructor is given this reader.
  JsonFieldReader reader_;
  NestedTemplateExpander expander_;
  std::vector<Transform*> parentStack_;
  size_t objectCount_ = 0;
};

Template::Template() {
  // A world of its own for the prototypes, kept from becoming the current one.
  World* current = World::Current();
  world_ = std::make_unique<World>();
  if (current) current->MakeCurrent();
  holder_ = world_->CreateObject("Prototypes");
  // Inactive, so nothing under it is ever woken.
  holder_->SetActive(false);
}

// Defined here because destroying the unique_ptr needs the full World type, which the header only
// declares.
Template::~Template() = default;

std::shared_ptr<Template> Template::Parse(std::string_view text, const std::string& fileName,
                                          const std::string& resourcePath, LoadErrors& errors) {
  Json doc;
  std::string why;
  if (!ReadJson(text, doc, why)) {
    errors.Add(fileName, "", why);
    return nullptr;
  }
  auto built = Build(doc, fileName, resourcePath, errors);
  // Handed over only after Build has returned, since the Parser works through pointers into this
  // document.
  DisposeJsonLater(doc);
  return built;
}

std::shared_ptr<Template> Template::Build(const Json& doc, const std::string& fileName, const std::string& resourcePath,
                                          LoadErrors& errors) {
  // The constructor is private, which rules out make_shared. Being owned by a shared_ptr is also
  // what lets weak_from_this work in RecordIfEditing.
  std::shared_ptr<Template> t(new Template());
  t->fileName_ = fileName;
  t->resourcePath_ = resourcePath;
  // The caller's list may already hold errors from other files, so success means that it did not
  // grow. With 3 errors before and 3 after, the template is kept; with 4 it is dropped.
  const size_t before = errors.size();
  Parser(*t, errors).Run(doc);
  if (errors.size() != before) return nullptr;
  return t;
}

std::shared_ptr<Template> Template::FromDocument(const TemplateDocument& doc, LoadErrors& errors) {
  if (!doc.ok()) return LoadFile(doc.file(), errors);  // read again, for the reason in the ordinary words
  auto t = Build(doc.json(), doc.file().string(), Resources::ResourcePathOf(doc.file()), errors);
  if (t) {
    t->file_ = doc.file();
    t->stamp_ = doc.stamp();
  }
  return t;
}

std::shared_ptr<Template> Template::LoadFile(const std::filesystem::path& file, LoadErrors& errors) {
  if (auto doc = TemplateReadAhead::Take(file)) return FromDocument(*doc, errors);
  TemplateDocument::Stamp stamp;
  // Stamped before reading, so an edit made while reading counts as a change.
  const bool stamped = TemplateDocument::StampOf(file, stamp);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.Add(file.string(), "", "cannot be opened");
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto t = Parse(text.str(), file.string(), Resources::ResourcePathOf(file), errors);
  // If no stamp could be taken, file_ stays empty, and FileChangedSinceRead passes over this file
  // while still following the templates it places.
  if (t && stamped) {
    t->file_ = file;
    t->stamp_ = stamp;
  }
  return t;
}

bool Template::FileChangedSinceRead() const {
  // Each template once, however often it is placed.
  std::unordered_set<const Template*> seen;
  // A work list takes the place of recursion: it starts with this template and grows by the
  // sources of the placements found along the way, so an edit several templates down is noticed as
  // well.
  std::vector<const Template*> todo{this};
  while (!todo.empty()) {
    const Template* t = todo.back();
    todo.pop_back();
    if (!seen.insert(t).second) continue;
    if (!t->file_.empty()) {
      TemplateDocument::Stamp now;
      // A file that can no longer be stamped, for instance because it was deleted, counts as
      // changed.
      if (!TemplateDocument::StampOf(t->file_, now) || now != t->stamp_) return true;
    }
    for (const PlacedTemplate& placed : t->placements_)
      if (placed.source) todo.push_back(placed.source.get());
  }
  return false;
}

void Template::RegisterLoader() {
  Resources::RegisterLoader<Template>(
      "template", ".json",
      [](const std::filesystem::path& file, const std::string& resourcePath, LoadErrors& errors) {
        auto t = LoadFile(file, errors);
        // The path that Resources passes in replaces the one LoadFile worked out from the file's
        // location.
        if (t) t->resourcePath_ = resourcePath;
        return t;
      });
}

// The limit comes to 2 * 64 + 16 = 144 open brackets.
bool Template::NestingWithinLimit(std::string_view text) { return NestingWithin(text, kMaxBracketDepth); }

bool Template::ReadJson(std::string_view text, Json& doc, std::string& why) {
  // The quick reader stops at the loader's depth itself; only text it gives
  // up on is scanned for depth before nlohmann's parser reads it.
  if (ParseJsonQuickly(text, doc, kMaxBracketDepth)) return true;
  // This has to come before the parse below, and it also gives deep text a message of its own. The
  // message counts levels of objects, 64, and not brackets, because that is what an author sees in
  // the file.
  if (!NestingWithinLimit(text)) {
    why = fmt::format("nested deeper than this loader accepts ({} levels of objects)", kMaxDepth);
    return false;
  }
  // nlohmann's parser reports bad text by throwing; it is turned into `why` here, so callers need
  // to look only at the result.
  try {
    doc = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    why = fmt::format("bad JSON: {}", AssetFileReader::JsonMessage(e));
    return false;
  }
  return true;
}

uint64_t Template::IdOf(const GameObject& prototype) const {
  auto it = ids_.find(&prototype);
  return it == ids_.end() ? 0 : it->second;
}

// An object with an id of its own gives a chain of one. Otherwise the placement's source is asked
// for the chain of the prototype behind it, and the placement's id goes in front. An object with
// id 5 in a template placed as id 12 gives {12, 5}; if that template gets it from a placement of
// its own with id 3, the chain is {12, 3, 5}.
std::vector<uint64_t> Template::IdChainOf(const GameObject& prototype) const {
  if (uint64_t id = IdOf(prototype)) return {id};
  auto it = placedFrom_.find(&prototype);
  if (it == placedFrom_.end()) return {};
  const PlacedTemplate& placed = placements_[it->second.first];
  const uint64_t rootId = IdOf(*placed.root);
  std::vector<uint64_t> inside = placed.source->IdChainOf(*it->second.second);
  // One missing id empties the whole chain, because a chain with a gap would lead to a different
  // object or to none.
  if (!rootId || inside.empty()) return {};
  inside.insert(inside.begin(), rootId);
  return inside;
}

// The reverse of IdChainOf. For 12 with {3, 5} it finds the placement whose root has id 12, asks
// that placement's source for 3 with {5}, and maps the prototype it gets back to the copy made of
// it in this template.
GameObject* Template::FindByIds(uint64_t id, std::span<const uint64_t> inside) const {
  auto it = byId_.find(id);
  if (it == byId_.end()) return nullptr;
  if (inside.empty()) return it->second;
  auto from = placedFrom_.find(it->second);
  if (from == placedFrom_.end()) return nullptr;
  const PlacedTemplate& placed = placements_[from->second.first];
  // Further ids can be followed only from the root of a placement, as the root's id is what stands
  // for the whole copy.
  if (placed.root != it->second) return nullptr;
  const GameObject* prototype = placed.source->FindByIds(inside.front(), inside.subspan(1));
  // A prototype that was not found also yields end(), so the single test below covers both ways of
  // failing.
  auto copy = prototype ? placed.copyOf.find(prototype) : placed.copyOf.end();
  return copy == placed.copyOf.end() ? nullptr : copy->second;
}

void Template::RecordIfEditing(GameObject* copy) const {
  // Editing tools that copy templates have their copies written back as placements.
  if (!copy || !Editing::IsActive()) return;
  // The record holds a shared pointer to this template next to the copy. If no shared_ptr owns the
  // template, lock gives null and nothing is recorded.
  if (auto self = weak_from_this().lock()) Editing::RecordPlacement({copy, std::move(self)});
}

GameObject* Template::Instantiate(World& world, Transform* parent) const {
  if (roots_.empty()) return nullptr;
  // The two nulls stand for position and rotation, so the authored local placement is kept. Only
  // the first root is copied; a scene with several roots needs InstantiateAll.
  GameObject* copy = ObjectCopier::Copy(*roots_.front(), world, {parent, nullptr, nullptr});
  RecordIfEditing(copy);
  return copy;
}

GameObject* Template::Instantiate(World& world, const Vec3& position, const Quat& rotation, Transform* parent) const {
  if (roots_.empty()) return nullptr;
  GameObject* copy = ObjectCopier::Copy(*roots_.front(), world, {parent, &position, &rotation});
  RecordIfEditing(copy);
  return copy;
}

std::vector<GameObject*> Template::InstantiateAll(World& world, Transform* parent, ObjectCopier::Pairs* created) const {
  // A new vector is needed because a vector of GameObject* does not convert to one of const
  // GameObject*. All roots go into a single CopyAll call, so that references from one root to
  // another can be remapped to the copies. Unlike Instantiate, this records nothing for the
  // editing tools.
  std::vector<const GameObject*> sources(roots_.begin(), roots_.end());
  return ObjectCopier::CopyAll(sources, world, parent, created);
}

}  // namespace engine
