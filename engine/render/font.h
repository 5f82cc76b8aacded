#pragma once
// TrueType fonts through stb_truetype: the glyphs of Latin-1 are baked once
// into an atlas texture, and text is laid out into quads for UI texts and 3D
// text. The default face is DejaVu Sans from the system's font folder.
#include "engine/math/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
  Vec2 min, max;      // corners, x right and y up
  Vec2 uvMin, uvMax;  // uvMin at the glyph's top-left
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vec2 size{0.0f};  // width of the widest line, height of all lines
  int lines = 0;
};

class Font {
 public:
  static constexpr float kBakeSize = 48.0f;

  // nullptr with the reason in `error` when the file is missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& path, std::string* error);
  // DejaVu Sans (or Bold); a missing font file gives a font that draws nothing.
  static const std::shared_ptr<Font>& Default();
  static const std::shared_ptr<Font>& DefaultBold();

  // Lays text out for a line height of `pixelSize`, with the origin at the
  // top-left of the block. Lines break at '\n' and, when maxWidth > 0, at
  // spaces before a word would pass it. align: 0 left, 0.5 centre, 1 right.
  TextLayout Layout(std::string_view utf8, float pixelSize, float align = 0.0f, float maxWidth = 0.0f,
                    float lineSpacing = 1.0f) const;

  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  bool valid() const { return !glyphs_.empty(); }

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // offsets from the pen at kBakeSize, y down
    float s0, t0, s1, t1;
    float advance;
  };
  const Glyph* Find(uint32_t codepoint) const;
  float Advance(std::string_view word, float scale) const;

  std::vector<Glyph> glyphs_;  // codepoints 32..255
  std::shared_ptr<Texture> atlas_;
  float ascent_ = 0, lineHeight_ = kBakeSize;
};

}  // namespace engine
