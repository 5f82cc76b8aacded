/*
 * Turns a material's file form into a Material: VisitFields fills the struct, then Build copies it
 * over, with NaN marking colours that were left out.
 */
#include "engine/render/material_file.h"

#include <limits>

namespace engine {

Vec4 MaterialFile::Unset() { return Vec4(std::numeric_limits<float>::quiet_NaN()); }

void MaterialFile::NamedColors::VisitFields(FieldVisitor& v) {
  v.Field(Material::kBaseColor, baseColor);
  v.Field(Material::kSkyTop, skyTop);
  v.Field(Material::kSkyBottom, skyBottom);
}

void MaterialFile::VisitFields(FieldVisitor& v) {
  v.Field("shading", shading);
  v.Field("color", color);
  v.Field("colors", colors);
  v.Field("transparent", transparent);
  v.Field("texture", texture);
}

std::shared_ptr<Material> MaterialFile::Build(const std::string& name) const {
  auto m = Material::Create(name, color, shading);
  m->transparent = transparent;
  if (texture) m->SetTexture(Material::kBaseMap, texture.asset);
  const std::pair<const char*, const Vec4*> named[] = {
      {Material::kBaseColor, &colors.baseColor}, {Material::kSkyTop, &colors.skyTop}, {Material::kSkyBottom, &colors.skyBottom}};
  // Runs after Create has stored `color` as the base colour, so a "_BaseColor" under "colors" wins
  // over it. Skipping unset ones keeps HasProperty false for sky colours the file omits.
  for (const auto& [property, value] : named)
    if (IsSet(*value)) m->SetColor(property, *value);
  return m;
}

}  // namespace engine
