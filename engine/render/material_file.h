#pragma once
// A material as its content file writes it, read through the field registry
// (engine/assets/asset_file_reader.h):
//   {"shading": "Lit" | "Unlit", "color": [r, g, b(, a)] or "#RRGGBB[AA]",
//    "transparent": false, "texture": "Assets/...",
//    "colors": {"_BaseColor": ..., "_SkyTop": ..., "_SkyBottom": ...}}
// Every field is optional; a fresh material is lit, opaque and white.
#include "engine/render/material.h"
#include "engine/scene/field_visitor.h"

#include <cmath>
#include <memory>
#include <string>

namespace engine {

ENGINE_ENUM_NAMES(Material::Shading, {Material::Shading::Lit, "Lit"}, {Material::Shading::Unlit, "Unlit"})

struct MaterialFile {
  // The named colour properties a file may set. A property the file leaves
  // out stays unset on the material (a sky without "_SkyTop" is flat).
  struct NamedColors {
    Vec4 baseColor = Unset();
    Vec4 skyTop = Unset();
    Vec4 skyBottom = Unset();
    void VisitFields(FieldVisitor& v);
  };

  Material::Shading shading = Material::Shading::Lit;
  Vec4 color{1.0f};
  bool transparent = false;
  AssetRef<Texture> texture;
  NamedColors colors;

  void VisitFields(FieldVisitor& v);
  std::shared_ptr<Material> Build(const std::string& name) const;

  // No reader ever yields a NaN, so it marks a colour the file did not give.
  static Vec4 Unset();
  static bool IsSet(const Vec4& c) { return !std::isnan(c.x); }
};

}  // namespace engine
