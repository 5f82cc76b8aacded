/*
 * Connects the render types to content loading and the component registry.
 * RegisterRenderComponents installs a loader per asset type, which turns a file into a shared
 * pointer or returns null with the reason added to the LoadErrors. The material and mesh loaders
 * read text and pass it to ParseMaterial and ParseMesh; the texture, sprite and font loaders hand
 * the file's path to a Load function.
 */
#include "engine/render/render_assets.h"

#include "engine/assets/asset_file_reader.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material_file.h"
#include "engine/render/mesh_file.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/component_registry.h"

namespace engine {

std::shared_ptr<Material> ParseMaterial(std::string_view text, const std::string& file, LoadErrors& errors) {
  AssetFileReader reader(file, "Material", errors);
  if (!reader.Parse(text)) return nullptr;
  MaterialFile form;
  reader.ReadFields([&](FieldVisitor& v) { form.VisitFields(v); });
  // Fields may have failed to read, leaving the form half filled, so ok() is asked again before
  // building.
  return reader.ok() ? form.Build(file) : nullptr;
}

std::shared_ptr<Mesh> ParseMesh(std::string_view text, const std::string& file, LoadErrors& errors) {
  AssetFileReader reader(file, "Mesh", errors);
  if (!reader.Parse(text)) return nullptr;
  MeshFile form;
  reader.ReadFields([&](FieldVisitor& v) { form.VisitFields(v); });
  // Build gets the reader as well, because it checks sizes and indices across fields and may still
  // fail.
  return reader.ok() ? form.Build(reader) : nullptr;
}

void RegisterRenderComponents() {
  Resources::RegisterLoader<Material>("material", ".json", [](const std::filesystem::path& f, const std::string& path, LoadErrors& e) {
    std::string text;
    auto m = AssetFileReader::ReadText(f, text, e) ? ParseMaterial(text, f.string(), e) : nullptr;
    // Build named the material after the file on disk; the resource path replaces that.
    if (m) m->name = path;
    return m;
  });
  // Leaves the mesh's name alone: a file that names a primitive yields the shared mesh, and a new
  // name would show for its other users.
  Resources::RegisterLoader<Mesh>("mesh", ".json", [](const std::filesystem::path& f, const std::string&, LoadErrors& e) {
    std::string text;
    return AssetFileReader::ReadText(f, text, e) ? ParseMesh(text, f.string(), e) : nullptr;
  });
  Resources::RegisterLoader<Texture>("texture", ".png", [](const std::filesystem::path& f, const std::string&, LoadErrors& e) {
    std::string error;
    auto t = Texture::Load(f.string(), &error);
    if (!t) e.Add(f.string(), "", error);
    return t;
  });
  Resources::RegisterLoader<Sprite>("sprite", ".png", [](const std::filesystem::path& f, const std::string& path, LoadErrors& e) {
    std::string error;
    auto t = Texture::Load(f.string(), &error);
    if (!t) {
      e.Add(f.string(), "", error);
      // A typed null, because a lambda's returns must agree on one type and the other return is a
      // shared_ptr<Sprite>.
      return std::shared_ptr<Sprite>();
    }
    auto s = Sprite::Create(std::move(t));
    s->name = path;
    return s;
  });
  Resources::RegisterLoader<Font>("font", ".ttf", [](const std::filesystem::path& f, const std::string&, LoadErrors& e) {
    std::string error;
    auto font = Font::Load(f.string(), &error);
    if (!font) e.Add(f.string(), "", error);
    return font;
  });
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<Light>();
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<SkinnedMeshRenderer>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<SpriteRenderer>();
  ComponentRegistry::Register<TextMesh>();
}

}  // namespace engine
