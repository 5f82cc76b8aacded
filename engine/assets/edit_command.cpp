/*
 * Applies edits to a template or scene by building it as live objects, changing those, and writing
 * the tree back as JSON. Fields are set first, then OnValidate runs on every component, then the
 * named commands, and the writer takes whatever is under the holder at the end. The maps from
 * prototype to copy and from id to object, filled right after instantiation, let references
 * resolve and let surviving objects keep their ids. Problems within a stage are gathered and
 * printed together, and end the run before the next stage.
 */
#include "engine/assets/edit_command.h"

#include "engine/assets/editing.h"
#include "engine/assets/json_field_reader.h"
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

namespace engine {
namespace {

// One --set or --run argument taken apart; value stays empty for --run.
struct Target {
  std::string objectPath;  // empty: every object
  std::string component;
  std::string member;
  std::string value;
};

// "[Path:]Component.member[=value]"
bool SplitTarget(const std::string& text, bool wantValue, Target& t) {
  // The value is cut off at the first '=' before the colon and dot are looked for, so it may
  // contain all three. "Car/Wheel:Light.tint=a=b" gives path "Car/Wheel", component "Light",
  // member "tint" and value "a=b".
  std::string left = text;
  if (wantValue) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    left = text.substr(0, eq);
    t.value = text.substr(eq + 1);
  }
  if (const size_t colon = left.rfind(':'); colon != std::string::npos) {
    t.objectPath = left.substr(0, colon);
    left = left.substr(colon + 1);
  }
  // The split is at the first dot, so later dots stay in the member; an empty component or member
  // is refused.
  const size_t dot = left.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == left.size()) return false;
  t.component = left.substr(0, dot);
  t.member = left.substr(dot + 1);
  return true;
}

// Parents come before their children. f runs before the children are read, so those it adds below
// go are visited too.
void Walk(GameObject& go, const std::function<void(GameObject&)>& f) {
  f(go);
  for (Transform* c : go.transform().children()) Walk(c->gameObject(), f);
}

}  // namespace

int RunEdit(const EditRequest& request, std::ostream& out) {
  LoadErrors errors;
  auto tmpl = Template::LoadFile(request.file, errors);
  if (!tmpl) {
    for (const auto& l : errors.Lines()) out << l << "\n";
    return 1;
  }

  World world;
  // Under an inactive holder nothing is woken: editing runs no game logic.
  GameObject* holder = world.CreateObject("Editing");
  holder->SetActive(false);
  ObjectCopier::Pairs pairs;
  std::vector<GameObject*> roots = tmpl->InstantiateAll(world, &holder->transform(), &pairs);
  TemplateWriter::Ids ids;
  std::unordered_map<uint64_t, GameObject*> byId;
  std::unordered_map<const GameObject*, GameObject*> copyOf;
  for (auto& [src, dst] : pairs) {
    copyOf.emplace(src, dst);
    // An id of 0 means the source has none; such a copy is left out of both maps.
    if (uint64_t id = tmpl->IdOf(*src)) {
      ids[dst] = id;
      byId[id] = dst;
    }
  }
  // The file's placements stay placements; a tool may destroy them meanwhile.
  std::vector<std::pair<Ref<GameObject>, std::shared_ptr<const Template>>> placedInFile;
  for (const PlacedTemplate& p : tmpl->placements()) placedInFile.emplace_back(Ref<GameObject>(copyOf.at(p.root)), p.source);

  // The path's first part is the root's own name: for "Car/Wheel" the root "Car" matches the
  // prefix "Car/" and Find looks up "Wheel" below it. Roots sharing a name are all searched, so
  // one path can give several objects.
  auto objectsFor = [&](const Target& t) {
    std::vector<GameObject*> found;
    for (GameObject* r : roots) {
      if (t.objectPath.empty()) {
        Walk(*r, [&](GameObject& go) { found.push_back(&go); });
      } else if (t.objectPath == r->name()) {
        found.push_back(r);
      } else if (t.objectPath.rfind(r->name() + "/", 0) == 0) {
        if (Transform* f = r->transform().Find(std::string_view(t.objectPath).substr(r->name().size() + 1)))
          found.push_back(&f->gameObject());
      }
    }
    return found;
  };
  auto componentsFor = [&](const Target& t) {
    std::vector<Component*> found;
    for (GameObject* go : objectsFor(t))
      for (const auto& c : go->components())
        if (t.component == c->TypeName()) found.push_back(c.get());
    return found;
  };

  // Lives until the function returns, because the placements recorded by OnValidate and the
  // commands are read just before writing and forgotten when the scope ends.
  Editing::Scope editing;
  for (const std::string& set : request.sets) {
    Target t;
    if (!SplitTarget(set, true, t)) {
      errors.Add(request.file, set, "expected --set Component.field=value (or Path:Component.field=value)");
      continue;
    }
    nlohmann::json value;
    try {
      // So 5 becomes a number, true a boolean and "5" in quotes a string, while a bare word such
      // as red fails to parse and is kept as text.
      value = nlohmann::json::parse(t.value);
    } catch (const nlohmann::json::exception&) {
      value = t.value;  // plain text
    }
    const auto targets = componentsFor(t);
    if (targets.empty()) {
      errors.Add(request.file, set, fmt::format("no {} in this file{}", t.component,
                                                 t.objectPath.empty() ? "" : " at " + t.objectPath));
      continue;
    }
    JsonFieldReader reader(request.file, errors);
    for (Component* c : targets) {
      nlohmann::json fields = nlohmann::json::object();
      fields[t.member] = value;
      std::string path = c->gameObject().name();
      // Builds the object's path for the reader from the leaf upwards, stopping below the holder,
      // which is not part of the file.
      for (Transform* p = c->transform().parent(); p && p != &holder->transform(); p = p->parent())
        path = p->gameObject().name() + "/" + path;
      reader.ReadComponent(fields, *c, path);
    }
    // Maps a reference in the value to a live copy, with why saying what was missing. References
    // by id and by path are looked up among the copies, not the template's prototypes.
    reader.ResolveReferences([&](const RefSpec& spec, std::string& why) -> GameObject* {
      if (spec.byId && !spec.inside.empty()) {
        // Ids inside a placed copy are known only to the template, so the prototype is found there
        // first and then swapped for its copy.
        const GameObject* prototype = tmpl->FindByIds(spec.id, spec.inside);
        if (auto it = prototype ? copyOf.find(prototype) : copyOf.end(); it != copyOf.end()) return it->second;
        why = fmt::format("no object of a placed copy in this file has ids {}", spec.Where());
        return nullptr;
      }
      if (spec.byId) {
        if (auto it = byId.find(spec.id); it != byId.end()) return it->second;
        why = fmt::format("no object in this file has id {}", spec.id);
        return nullptr;
      }
      Target p;
      p.objectPath = spec.path;
      auto found = objectsFor(p);
      if (found.empty()) why = fmt::format("no object at path '{}'", spec.path);
      return found.empty() ? nullptr : found.front();
    });
  }
  if (!errors.empty()) {
    for (const auto& l : errors.Lines()) out << l << "\n";
    return 1;
  }

  // The "field edited" callbacks, in tree order.
  for (GameObject* r : roots)
    Walk(*r, [](GameObject& go) {
      const auto& list = go.components();
      // Indexed, with the size read again each round, because OnValidate may add components and
      // that would invalidate an iterator.
      for (size_t i = 0; i < list.size(); ++i) list[i]->OnValidate();
    });

  for (const std::string& run : request.runs) {
    Target t;
    if (!SplitTarget(run, false, t)) {
      errors.Add(request.file, run, "expected --run Component.Method (or Path:Component.Method)");
      continue;
    }
    const MethodRegistry::Method* m = MethodRegistry::Find(t.component, t.member);
    if (!m || m->kind != ArgumentKind::None) {
      errors.Add(request.file, run, fmt::format("{} has no editor command {} taking no argument", t.component, t.member));
      continue;
    }
    const auto targets = componentsFor(t);
    // No command runs here, but later ones still do; the recorded error stops the write
    // afterwards.
    if (targets.empty()) errors.Add(request.file, run, fmt::format("no {} in this file", t.component));
    for (Component* c : targets) m->invoke(*c, {});
  }
  if (!errors.empty()) {
    for (const auto& l : errors.Lines()) out << l << "\n";
    return 1;
  }

  // Objects the tools destroyed are gone from the tree; new ones get new ids.
  std::vector<const GameObject*> live;
  // Taken from the holder rather than from roots, whose pointers may be stale once a tool has
  // destroyed or added a root.
  for (Transform* t : holder->transform().children()) live.push_back(&t->gameObject());
  // Copies of templates, the file's and those the tools made, are written as placements.
  PlacedCopies placed = Editing::Placements();
  for (const auto& [root, source] : placedInFile)
    if (GameObject* r = root.get()) placed.push_back({r, source});
  nlohmann::ordered_json doc;
  if (tmpl->isScene()) {
    doc = TemplateWriter::WriteScene(live, tmpl->settings(), ids, placed);
  } else {
    if (live.size() != 1) {
      out << request.file << ": the template no longer has exactly one root; not written\n";
      return 1;
    }
    doc = TemplateWriter::WriteTemplate(*live.front(), ids, placed);
  }
  const std::string target = request.output.empty() ? request.file : request.output;
  // The text goes to a neighbouring file first and is renamed over the target only when complete,
  // so a failed write leaves the old content in place.
  const std::string temp = target + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << TemplateWriter::ToText(doc);
    f.close();  // a write that fails on the final flush must not be renamed over the template
    if (f.fail()) {
      out << target << ": cannot be written\n";
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    out << target << ": cannot be written: " << ec.message() << "\n";
    return 1;
  }
  out << "wrote " << target << "\n";
  return 0;
}

}  // namespace engine
