#pragma once
// Physic materials as content files: a JSON object with the material's fields,
// {"staticFriction": 1, "dynamicFriction": 1, "bounciness": 0, "frictionCombine": "Average"}.
// A field of type AssetRef<PhysicMaterial> names one by resource path.
#include "engine/assets/load_errors.h"
#include "engine/physics/physic_material.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Null (with the problems in `errors`) when the text does not fit.
std::shared_ptr<PhysicMaterial> ParsePhysicMaterial(std::string_view text, const std::string& file,
                                                    LoadErrors& errors);
void RegisterPhysicMaterialLoader();

}  // namespace engine
