/*
 * Bakes a font file's glyphs into one texture and turns UTF-8 text into textured quads. Load packs
 * the atlas and records each glyph's box, texture coordinates and advance at the bake size; Layout
 * scales those numbers, so one atlas serves every text size. Measuring and drawing both decode
 * through NextCodepoint and Find, which keeps line widths in step with the quads. A font without
 * glyphs is a valid state: it measures zero and lays out nothing.
 */
#include "engine/render/font.h"

#include "engine/log/log.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

namespace engine {

namespace {
// Glyph index is codepoint minus 32, so 224 entries end at codepoint 255.
constexpr uint32_t kFirst = 32, kCount = 224;

// Decodes one UTF-8 sequence; malformed bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return '?';
  // Keeps the lead byte's payload bits. For C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 29
  // gives E9, codepoint 233.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts on it; the lead byte already is,
    // so callers' loops still advance.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

std::shared_ptr<Font> LoadDefault(const char* file) {
  std::string error;
  auto f = Font::Load(std::string("/usr/share/fonts/truetype/dejavu/") + file, &error);
  if (!f) {
    log::Error("font: {}; texts will not show", error);
    // The empty path returns before any file access, so the default fonts are never null.
    f = Font::Load("", nullptr);  // an empty font
  }
  return f;
}
}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  auto font = std::shared_ptr<Font>(new Font());
  if (path.empty()) {
    font->atlas_ = Texture::White();
    return font;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open font file";
    return nullptr;
  }
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    if (error) *error = path + ": not a TrueType font";
    return nullptr;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  font->ascent_ = ascent * scale;
  font->lineHeight_ = (ascent - descent + gap) * scale;

  std::vector<stbtt_packedchar> packed(kCount);
  // Tries 1024, 2048, then 4096 square, with a fresh buffer and packing context each time.
  for (int size = 1024;; size *= 2) {
    std::vector<unsigned char> alpha(static_cast<size_t>(size) * size);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, alpha.data(), size, size, 0, 2, nullptr)) break;
    stbtt_PackSetOversampling(&pc, 2, 2);
    const int ok = stbtt_PackFontRange(&pc, data.data(), 0, kBakeSize, kFirst, kCount, packed.data());
    stbtt_PackEnd(&pc);
    if (!ok && size < 4096) continue;
    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
      // White everywhere with coverage in alpha, so blending shapes the glyph and a tint colours
      // it.
      rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
      rgba[i * 4 + 3] = alpha[i];
    }
    font->atlas_ = std::make_shared<Texture>(size, size, std::move(rgba));
    font->atlas_->filter = Texture::Filter::Linear;
    font->glyphs_.resize(kCount);
    for (uint32_t g = 0; g < kCount; ++g) {
      // The pen restarts at zero for each glyph, so the quad holds offsets from the pen and x ends
      // up as the advance.
      float x = 0, y = 0;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(packed.data(), size, size, static_cast<int>(g), &x, &y, &q, 0);
      font->glyphs_[g] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x};
    }
    break;
  }
  if (font->glyphs_.empty()) {
    if (error) *error = path + ": glyphs do not fit an atlas";
    return nullptr;
  }
  return font;
}

const std::shared_ptr<Font>& Font::Default() {
  static const std::shared_ptr<Font> f = LoadDefault("DejaVuSans.ttf");
  return f;
}

const std::shared_ptr<Font>& Font::DefaultBold() {
  static const std::shared_ptr<Font> f = LoadDefault("DejaVuSans-Bold.ttf");
  return f;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
  if (glyphs_.empty()) return nullptr;
  // Codepoints outside the baked range, control characters included, show as a question mark. This
  // also keeps the index below in bounds.
  if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
  return &glyphs_[cp - kFirst];
}

float Font::Advance(std::string_view word, float scale) const {
  float w = 0;
  for (size_t i = 0; i < word.size();)
    if (const Glyph* g = Find(NextCodepoint(word, i))) w += g->advance * scale;
  return w;
}

TextLayout Font::Layout(std::string_view text, float pixelSize, float align, float maxWidth, float lineSpacing) const {
  TextLayout out;
  if (glyphs_.empty() || pixelSize <= 0.0f) return out;
  // Glyph numbers are at 48 pixels, so a pixelSize of 24 halves them.
  const float scale = pixelSize / kBakeSize;
  const float lineStep = lineHeight_ * scale * lineSpacing;

  // Split into lines first (hard breaks, then word wrap), so each can be aligned.
  std::vector<std::string_view> lines;
  size_t start = 0;
  // Running i up to text.size() treats the end as a break, so the last line is stored too. Empty
  // text gives one empty line, and a trailing newline adds another.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    std::string_view line = text.substr(start, i - start);
    start = i + 1;
    while (maxWidth > 0.0f && Advance(line, scale) > maxWidth) {
      size_t cut = std::string_view::npos;
      // Finds the last space whose preceding text still fits; widths only grow with k, so the
      // first overflow ends the search.
      for (size_t k = line.find(' '); k != std::string_view::npos; k = line.find(' ', k + 1)) {
        if (Advance(line.substr(0, k), scale) > maxWidth) break;
        cut = k;
      }
      // Also guards against a leading space, where a cut at 0 would push an empty line.
      if (cut == std::string_view::npos || cut == 0) break;  // one long word stays whole
      lines.push_back(line.substr(0, cut));
      // The space at the cut is dropped, so the wrapped line does not start indented.
      line = line.substr(cut + 1);
    }
    lines.push_back(line);
  }

  std::vector<float> widths;
  for (auto l : lines) widths.push_back(Advance(l, scale));
  for (float w : widths) out.size.x = std::max(out.size.x, w);
  out.lines = static_cast<int>(lines.size());
  out.size.y = lineStep * static_cast<float>(lines.size());

  for (size_t li = 0; li < lines.size(); ++li) {
    // Alignment is within the widest line, not maxWidth: widths 100 and 60 with align 0.5 start
    // the shorter one at 20.
    float penX = (out.size.x - widths[li]) * Clamp01(align);
    const float baseline = -(static_cast<float>(li) * lineStep + ascent_ * scale);
    const std::string_view line = lines[li];
    for (size_t i = 0; i < line.size();) {
      const Glyph* g = Find(NextCodepoint(line, i));
      if (!g) continue;
      // Blank glyphs such as the space get no quad but still move the pen.
      if (g->x1 > g->x0) {
        GlyphQuad q;
        // Glyph offsets run downward and the layout upward, so the glyph's bottom, y1, gives the
        // minimum y.
        q.min = {penX + g->x0 * scale, baseline - g->y1 * scale};
        q.max = {penX + g->x1 * scale, baseline - g->y0 * scale};
        q.uvMin = {g->s0, g->t0};
        q.uvMax = {g->s1, g->t1};
        out.quads.push_back(q);
      }
      penX += g->advance * scale;
    }
  }
  return out;
}

}  // namespace engine
