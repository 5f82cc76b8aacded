#pragma once
// How a surface is drawn: lit or unlit, a colour per named property (the game
// sets "_BaseColor"), and an optional texture ("_BaseMap"). Materials are
// shared by pointer: renderers that share one change together; a renderer's
// own copy (Renderer::material) changes alone.
#include "engine/math/math.h"
#include "engine/render/texture.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Material {
 public:
  enum class Shading { Lit, Unlit };
  static constexpr const char* kBaseColor = "_BaseColor";
  static constexpr const char* kBaseMap = "_BaseMap";
  // Sky materials: a gradient from bottom to top, or a flat "_BaseColor".
  static constexpr const char* kSkyTop = "_SkyTop";
  static constexpr const char* kSkyBottom = "_SkyBottom";

  explicit Material(std::string name = "Material", Shading shading = Shading::Lit);
  static std::shared_ptr<Material> Create(const std::string& name, const Vec4& baseColor,
                                          Shading shading = Shading::Lit);
  // A separate copy with the same values, named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;

  std::string name;
  Shading shading;
  // Blended and drawn after opaque surfaces, far to near.
  bool transparent = false;

  bool HasProperty(const std::string& property) const;
  Vec4 GetColor(const std::string& property) const;  // white when unset
  void SetColor(const std::string& property, const Vec4& color);
  Vec4 color() const { return GetColor(kBaseColor); }
  void SetColor(const Vec4& color) { SetColor(kBaseColor, color); }

  std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> mainTexture() const { return GetTexture(kBaseMap); }

  float GetFloat(const std::string& property, float fallback = 0.0f) const;
  void SetFloat(const std::string& property, float value);

  // Default surfaces for renderers that have none.
  static const std::shared_ptr<Material>& DefaultLit();
  static const std::shared_ptr<Material>& DefaultUnlit();

 private:
  std::map<std::string, Vec4> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

// Materials registered under resource paths ("Materials/Sky"), so scene
// settings and content can name them.
class MaterialLibrary {
 public:
  static void Register(const std::string& path, std::shared_ptr<Material> material);
  static std::shared_ptr<Material> Find(const std::string& path);
  static void Clear();
};

}  // namespace engine
