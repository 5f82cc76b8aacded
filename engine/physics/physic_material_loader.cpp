/*
 * Builds physic materials from JSON text and hooks that parser into the resource system for .json
 * files. Registration only stores a callback; when it runs, it reads the file, parses it and names
 * the result.
 */
#include "engine/physics/physic_material_loader.h"

#include "engine/assets/asset_file_reader.h"
#include "engine/assets/resources.h"

namespace engine {

std::shared_ptr<PhysicMaterial> ParsePhysicMaterial(std::string_view text, const std::string& file,
                                                    LoadErrors& errors) {
  AssetFileReader reader(file, "PhysicMaterial", errors);
  if (!reader.Parse(text)) return nullptr;
  auto material = std::make_shared<PhysicMaterial>();
  reader.ReadFields([&](FieldVisitor& v) { material->VisitFields(v); });
  // A field problem discards the whole material, so callers never receive a half-filled one.
  return reader.ok() ? material : nullptr;
}

void RegisterPhysicMaterialLoader() {
  Resources::RegisterLoader<PhysicMaterial>(
      "physic material", ".json",
      [](const std::filesystem::path& file, const std::string& resourcePath, LoadErrors& errors) {
        std::string text;
        // The typed null keeps both returns the same type, which the lambda's deduced return type
        // requires.
        if (!AssetFileReader::ReadText(file, text, errors)) return std::shared_ptr<PhysicMaterial>{};
        auto material = ParsePhysicMaterial(text, file.string(), errors);
        // VisitFields does not cover the name, so it is set here.
        if (material) material->name = resourcePath;
        return material;
      });
}

}  // namespace engine
