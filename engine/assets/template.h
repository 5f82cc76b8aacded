#pragma once
// A template (or a scene) read from a content file: a tree of objects with
// their components and field values, held as never-woken prototype objects
// in a private world. Instantiating copies the prototypes into a game world
// (engine/assets/object_copier.h). A scene is a template with several roots
// and scene settings. The file format is described in docs/content_format.md.
#include "engine/assets/load_errors.h"
#include "engine/assets/object_copier.h"
#include "engine/assets/placed_template.h"
#include "engine/assets/template_document.h"
#include "engine/scene/scene_settings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;

class Template : public std::enable_shared_from_this<Template> {
 public:
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  // Null, with one line per problem in `errors`, when the text does not fit.
  static std::shared_ptr<Template> Parse(std::string_view text, const std::string& fileName,
                                         const std::string& resourcePath, LoadErrors& errors);
  // Reads the file, or takes the document TemplateReadAhead read for it.
  static std::shared_ptr<Template> LoadFile(const std::filesystem::path& file, LoadErrors& errors);
  // The prototypes of a document already read and parsed (main thread only).
  static std::shared_ptr<Template> FromDocument(const TemplateDocument& doc, LoadErrors& errors);
  // Makes templates loadable through Resources (Resources::Load<Template>).
  static void RegisterLoader();

  // --- copies ---
  // The root under `parent`, keeping the root's authored local placement.
  GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
  // The root at a world position and rotation.
  GameObject* Instantiate(World& world, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr) const;
  // Every root (a scene's objects), as one tree for reference remapping.
  std::vector<GameObject*> InstantiateAll(World& world, Transform* parent = nullptr,
                                          ObjectCopier::Pairs* created = nullptr) const;

  // --- what was read ---
  bool isScene() const { return isScene_; }
  const SceneSettings& settings() const { return settings_; }
  const std::vector<GameObject*>& roots() const { return roots_; }
  const std::string& fileName() const { return fileName_; }
  const std::string& resourcePath() const { return resourcePath_; }
  // Whether the file this was read from, or that of a template it places,
  // has been edited since (size or modification time); false for text
  // parsed without a file.
  bool FileChangedSinceRead() const;
  size_t objectCount() const { return ids_.size() + unnumbered_; }
  // The object's id in the file, 0 when it had none.
  uint64_t IdOf(const GameObject& prototype) const;
  const std::unordered_map<const GameObject*, uint64_t>& ids() const { return ids_; }

  // --- placed copies of other templates (docs/content_format.md) ---
  // In file order; each copy is expanded among the prototypes, so copying
  // this template copies them like any other object.
  const std::vector<PlacedTemplate>& placements() const { return placements_; }
  // How a reference from another file names this prototype: {id} for this
  // file's own objects, {placement id, ids inside ...} for an object of a
  // placed copy; empty when it has no id to be named by.
  std::vector<uint64_t> IdChainOf(const GameObject& prototype) const;
  // The prototype such a chain names, or null.
  GameObject* FindByIds(uint64_t id, std::span<const uint64_t> inside) const;

  // Files deeper than this are refused rather than risk the stack.
  static constexpr int kMaxDepth = 64;
  // Beyond these a file is refused: far past any authored content, and what
  // keeps a hostile file from costing gigabytes to read.
  static constexpr size_t kMaxNameLength = 1000;
  static constexpr size_t kMaxObjects = 200000;
  // The bracket depth of the raw text the loader accepts (each object takes
  // two levels: itself and its list of children).
  static constexpr int kMaxBracketDepth = 2 * kMaxDepth + 16;
  // Whether the raw text's brackets stay within what the loader accepts.
  static bool NestingWithinLimit(std::string_view text);
  // A template file's text read as the loader reads it: false, with `why`
  // set to the error line's text, for text nested deeper than the loader
  // accepts or that is not JSON.
  static bool ReadJson(std::string_view text, nlohmann::json& doc, std::string& why);

 private:
  Template();
  void RecordIfEditing(GameObject* copy) const;
  static std::shared_ptr<Template> Build(const nlohmann::json& doc, const std::string& fileName,
                                         const std::string& resourcePath, LoadErrors& errors);
  class Parser;
  friend class NestedTemplateExpander;

  std::unique_ptr<World> world_;
  GameObject* holder_ = nullptr;
  std::vector<GameObject*> roots_;
  std::unordered_map<const GameObject*, uint64_t> ids_;
  std::unordered_map<uint64_t, GameObject*> byId_;
  std::vector<PlacedTemplate> placements_;
  // Each object of a placed copy: its placement and the prototype it copies.
  std::unordered_map<const GameObject*, std::pair<size_t, const GameObject*>> placedFrom_;
  int placementDepth_ = 0;  // placements inside placements ... within this template
  size_t unnumbered_ = 0;
  SceneSettings settings_;
  bool isScene_ = false;
  std::string fileName_;
  std::string resourcePath_;
  std::filesystem::path file_;  // empty for text parsed without a file
  TemplateDocument::Stamp stamp_;
};

}  // namespace engine
