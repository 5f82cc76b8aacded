/*
 * Puts a copy of one template inside another while that other is being read, then applies the
 * file's changes to the copy. Place loads the source, checks its depth, shape and size, copies its
 * single root and records in the receiving template which original each copied object came from.
 * Override takes the root Place returned, so a null result has to be caught before it; it finds
 * the named objects first and then passes their fields to the shared field reader. Both report to
 * one error list: Place gives up on the first failed check, while Override skips a path or
 * component it cannot find and goes on with the rest.
 */
#include "engine/assets/nested_template_expander.h"

#include "engine/assets/object_copier.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace engine {
namespace {

// How deep the placement being read is, across the nested loads it starts
// (templates already loaded count by their own placementDepth_).
thread_local int nesting = 0;

// Holds one level for as long as it lives, so every return from Place, early or not, gives the
// level back.
struct NestingScope {
  NestingScope() { ++nesting; }
  ~NestingScope() { --nesting; }
};

// "Type" is the object's first component of that type, "Type[1]" the second.
Component* ComponentByKey(GameObject& go, const std::string& key, std::string& type) {
  size_t wanted = 0;
  type = key;
  if (const size_t open = key.find('['); open != std::string::npos && key.back() == ']') {
    type = key.substr(0, open);
    const char* first = key.data() + open + 1;
    const char* last = key.data() + key.size() - 1;
    // The number must fill the brackets: "Type[1x]" stops at the x, short of last, and finds
    // nothing.
    if (std::from_chars(first, last, wanted).ptr != last) return nullptr;
  }
  for (const auto& c : go.components()) {
    // The transform is passed over here because overrides reach it under their own "Transform"
    // key.
    if (c.get() == &go.transform() || type != c->TypeName()) continue;
    // Counts down over the matches: for "Type[1]" the first match lowers wanted from 1 to 0 and
    // the second is returned.
    if (wanted-- == 0) return c.get();
  }
  return nullptr;
}

}  // namespace

NestedTemplateExpander::NestedTemplateExpander(Template& into, JsonFieldReader& reader, LoadErrors& errors)
    : into_(into), reader_(reader), errors_(errors) {}

GameObject* NestedTemplateExpander::Place(const Json& resourcePath, Transform* parent, const std::string& place) {
  const std::string& file = into_.fileName_;
  if (!resourcePath.is_string() || resourcePath.get<std::string>().empty()) {
    errors_.Add(file, place, fmt::format("expected a template's resource path in quotes, got {}", DescribeJson(resourcePath)));
    return nullptr;
  }
  const std::string path = resourcePath.get<std::string>();
  // Checked before loading, since a load may place templates in turn; without it, templates that
  // place each other could recurse without end.
  if (nesting >= kMaxNesting) {
    errors_.Add(file, place, fmt::format("expected placed templates at most {} deep; '{}' is placed deeper", kMaxNesting, path));
    return nullptr;
  }
  NestingScope scope;
  // Kept apart from errors_ so that a failed load's first problem can be folded into the line for
  // this placement; the others follow under their own file and place.
  LoadErrors nested;
  std::shared_ptr<Template> source = Resources::Load<Template>(path, nested);
  if (!source) {
    const std::string first = nested.empty() ? "it could not be loaded" : nested.errors().front().Line();
    errors_.Add(file, place, fmt::format("expected a template to place, '{}' cannot be placed: {}", path, first));
    for (size_t i = 1; i < nested.size(); ++i) {
      const LoadError& e = nested.errors()[i];
      errors_.Add(e.file, e.place, e.message);
    }
    return nullptr;
  }
  // An already loaded template brings its depth with it: a source of depth 15 still fits, making
  // 16, and one of depth 16 is refused.
  if (source->placementDepth_ + 1 > kMaxNesting) {
    errors_.Add(file, place, fmt::format("expected placed templates at most {} deep; '{}' is placed deeper", kMaxNesting, path));
    return nullptr;
  }
  if (source->isScene() || source->roots().size() != 1) {
    errors_.Add(file, place, fmt::format("expected a template (one root) to place, '{}' is a scene", path));
    return nullptr;
  }
  // Tested before copying, so a refused placement leaves no objects behind in the world.
  if (into_.objectCount() + source->objectCount() > kMaxObjects) {
    errors_.Add(file, place,
                fmt::format("expected at most {} objects in one template; placing '{}' ({} objects) would make {}",
                            kMaxObjects, path, source->objectCount(), into_.objectCount() + source->objectCount()));
    return nullptr;
  }
  ObjectCopier::Pairs pairs;
  GameObject* root = ObjectCopier::Copy(*source->roots().front(), *into_.world_, {parent, nullptr, nullptr}, &pairs);
  // The position the push_back below will fill. placedFrom_ stores this index rather than a
  // pointer, which would dangle when placements_ grows.
  const size_t index = into_.placements_.size();
  // Holding source here keeps the template alive while the maps point at its objects.
  PlacedTemplate placed{root, source, {}};
  placed.copyOf.reserve(pairs.size());
  for (const auto& [from, copy] : pairs) {
    placed.copyOf.emplace(from, copy);
    into_.placedFrom_.emplace(copy, std::make_pair(index, from));
  }
  // The root is counted with the file's own objects.
  into_.unnumbered_ += pairs.size() - 1;
  into_.placements_.push_back(std::move(placed));
  // The deepest chain counts, not the number of placements: sources of depth 0 and 2 side by side
  // give 3.
  into_.placementDepth_ = std::max(into_.placementDepth_, source->placementDepth_ + 1);
  return root;
}

void NestedTemplateExpander::Override(const Json& overrides, GameObject& placedRoot, const std::string& path) {
  const std::string& file = into_.fileName_;
  if (!overrides.is_object()) {
    errors_.Add(file, path + ": overrides",
                fmt::format("expected overrides {{\"Path/In/Copy\": {{\"Component\": {{\"field\": value}}}}}}, got {}",
                            DescribeJson(overrides)));
    return;
  }
  // Every path names the copy as its template made it, so all are found
  // before any override (a name, say) is applied.
  std::vector<std::pair<GameObject*, Json::const_iterator>> targets;
  // The targets keep iterators into overrides, so it must stay unchanged until the second loop is
  // done.
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& relative = it.key();
    GameObject* target = &placedRoot;
    if (!relative.empty()) {
      Transform* found = placedRoot.transform().Find(relative);
      if (!found) {
        errors_.Add(file, fmt::format("{}: overrides.{}", path, relative),
                    fmt::format("expected an object of the placed copy at '{}' (paths start below the placed root; "
                                "\"\" is the root)",
                                relative));
        continue;
      }
      target = &found->gameObject();
    }
    targets.emplace_back(target, it);
  }
  // Error paths are written from the file's root: "Arm/Hand" under "Enemy" becomes
  // "Enemy/Arm/Hand", and the empty key stays "Enemy".
  for (const auto& [target, it] : targets)
    OverrideObject(it.value(), *target, it.key().empty() ? path : path + "/" + it.key());
}

void NestedTemplateExpander::OverrideObject(const Json& byType, GameObject& target, const std::string& objectPath) {
  const std::string& file = into_.fileName_;
  if (!byType.is_object()) {
    errors_.Add(file, objectPath + ": overrides",
                fmt::format("expected {{\"Component\": {{\"field\": value}}}}, got {}", DescribeJson(byType)));
    return;
  }
  for (auto it = byType.begin(); it != byType.end(); ++it) {
    const std::string& key = it.key();
    const Json& fields = it.value();
    if (key == "Transform") {
      Transform& t = target.transform();
      // Reading starts from the copy's present values, so a field the reader leaves alone is
      // written back as it was.
      Vec3 p = t.localPosition();
      Quat q = t.localRotation();
      Vec3 s = t.localScale();
      reader_.ReadRecord(fields, objectPath + ": Transform", [&](FieldVisitor& v) {
        v.Field("position", p);
        v.Field("rotation", q);
        v.Field("scale", s);
      });
      t.SetLocalPosition(p);
      t.SetLocalRotation(q);
      t.SetLocalScale(s);
    } else if (key == "GameObject") {
      std::string name = target.name();
      std::string tag = target.tagName();
      bool active = target.activeSelf();
      int layer = target.layer();
      reader_.ReadRecord(fields, objectPath + ": GameObject", [&](FieldVisitor& v) {
        v.Field("name", name);
        v.Field("tag", tag);
        v.Field("active", active);
        v.Field("layer", layer);
      });
      // A layer out of range is reported and replaced by the present one before SetLayer; the
      // name, tag and active state are still applied.
      if (layer < 0 || layer >= Layers::kCount) {
        errors_.Add(file, objectPath + ": GameObject.layer",
                    fmt::format("expected a layer 0-{}, got {}", Layers::kCount - 1, layer));
        layer = target.layer();
      }
      target.SetName(name);
      target.SetTag(tag);
      target.SetActive(active);
      target.SetLayer(layer);
    } else {
      std::string type;
      Component* c = ComponentByKey(target, key, type);
      if (!c) {
        errors_.Add(file, fmt::format("{}: overrides.{}", objectPath, key),
                    fmt::format("expected a component of the placed copy; this object has no {}", key));
        continue;
      }
      reader_.ReadComponent(fields, *c, objectPath);
    }
  }
}

}  // namespace engine
