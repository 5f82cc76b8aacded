#include "engine/physics/physic_material_loader.h"

#include "engine/assets/json_field_reader.h"
#include "engine/assets/resources.h"

#include <fstream>
#include <sstream>

namespace engine {

std::shared_ptr<PhysicMaterial> ParsePhysicMaterial(std::string_view text, const std::string& file,
                                                    LoadErrors& errors) {
  const size_t before = errors.size();
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    errors.Add(file, "", e.what());
    return nullptr;
  }
  if (!json.is_object()) {
    errors.Add(file, "", "expected an object with the material's fields");
    return nullptr;
  }
  auto material = std::make_shared<PhysicMaterial>();
  JsonFieldReader reader(file, errors);
  reader.ReadRecord(json, "PhysicMaterial", [&](FieldVisitor& v) { material->VisitFields(v); });
  if (errors.size() != before) return nullptr;
  return material;
}

void RegisterPhysicMaterialLoader() {
  Resources::RegisterLoader<PhysicMaterial>(
      "physic material", ".json",
      [](const std::filesystem::path& file, const std::string& resourcePath, LoadErrors& errors) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
          errors.Add(file.string(), "", "cannot be read");
          return std::shared_ptr<PhysicMaterial>{};
        }
        std::stringstream text;
        text << in.rdbuf();
        auto material = ParsePhysicMaterial(text.str(), file.string(), errors);
        if (material) material->name = resourcePath;
        return material;
      });
}

}  // namespace engine
