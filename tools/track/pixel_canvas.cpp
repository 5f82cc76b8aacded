/*
 * Draws shapes and text in software by working out, for each pixel near a shape, how much of it
 * the shape covers. Polygons, rings, lines and glyphs all hand that coverage to Blend, which clips
 * to the picture and mixes the colour in. FillRect goes through FillPolygon and FillDisc through
 * Ring. Paste and WritePng bypass Blend and copy stored bytes. Pixel centres sit at half
 * coordinates, so pixel 3 is tested at 3.5.
 */
#include "tools/track/pixel_canvas.h"

#include "engine/render/png_writer.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace tools {
namespace {

using engine::Vec2;

// stb_truetype keeps a pointer into the font bytes inside info, so data must stay unchanged for as
// long as info is used.
struct FontFile {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
};

// Loaded on the first call and kept for the rest of the run. A failed load is kept too: ok stays
// false and the file is not tried again.
const FontFile& Font() {
  static const std::unique_ptr<FontFile> font = [] {
    auto f = std::make_unique<FontFile>();
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->ok = !f->data.empty() && stbtt_InitFont(&f->info, f->data.data(), stbtt_GetFontOffsetForIndex(f->data.data(), 0));
    return f;
  }();
  return *font;
}

// Twice the signed area of the triangle a, b, p: the sign tells the side of the line a-b on which
// p lies, and 0 means on it.
float Cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

// Sides are raised to at least 1, so the buffer is never empty. It is sized from width_ and
// height_, which must stay declared before rgba_.
PixelCanvas::PixelCanvas(int width, int height, Rgb background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), rgba_(static_cast<size_t>(width_) * height_ * 4) {
  for (size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = background.r;
    rgba_[i + 1] = background.g;
    rgba_[i + 2] = background.b;
    rgba_[i + 3] = 255;
  }
}

// Outside the picture the answer is black, the same as for a black pixel.
Rgb PixelCanvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
}

// Coverage is the share of the new colour: 0.25 takes a channel from 100 towards 200 to 125. Alpha
// is left at the 255 set by the constructor.
void PixelCanvas::Blend(int x, int y, Rgb c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
  const float a = std::min(coverage, 1.0f);
  uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  auto mix = [a](uint8_t from, uint8_t to) { return static_cast<uint8_t>(std::lround(from + (to - from) * a)); };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
}

void PixelCanvas::FillPolygon(const std::vector<Vec2>& corners, Rgb colour) {
  if (corners.size() < 3) return;
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  float area = 0.0f;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec2& p = corners[i];
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    // A fan of triangles from the first corner sums to twice the signed area: a 2 by 2 square
    // gives 8 or -8 by its winding. The sign then lets one test serve both windings.
    area += Cross(corners[0], corners[i], corners[(i + 1) % corners.size()]);
  }
  const float sign = area < 0.0f ? -1.0f : 1.0f;
  const int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      bool inside = true;
      for (size_t i = 0; i < corners.size() && inside; ++i)
        inside = sign * Cross(corners[i], corners[(i + 1) % corners.size()], p) >= 0.0f;
      if (inside) Blend(x, y, colour, 1.0f);
    }
  // A box thinner than a pixel still shows as a line.
  if (maxX - minX < 1.0f || maxY - minY < 1.0f) {
    // Such a box can slip between pixel centres and fill nothing. The line runs from the first
    // corner to the one farthest from it.
    Vec2 a = corners[0], b = corners[0];
    for (const Vec2& p : corners) {
      if (glm::length(p - corners[0]) > glm::length(b - a)) b = p;
    }
    Line(a, b, 1.0f, colour);
  }
}

void PixelCanvas::FillRect(float x0, float y0, float x1, float y1, Rgb colour) {
  FillPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, colour);
}

// A ring of half the radius and full thickness reaches from 0 out to radius: 6 becomes a ring of
// radius 3, thickness 6.
void PixelCanvas::FillDisc(Vec2 c, float radius, Rgb colour) { Ring(c, radius * 0.5f, radius, colour); }

void PixelCanvas::Ring(Vec2 c, float radius, float thickness, Rgb colour) {
  // Pixels within thickness/2 of the circle of `radius`, edges smoothed.
  const float outer = radius + thickness * 0.5f, inner = radius - thickness * 0.5f;
  const int x0 = static_cast<int>(std::floor(c.x - outer - 1)), x1 = static_cast<int>(std::ceil(c.x + outer + 1));
  const int y0 = static_cast<int>(std::floor(c.y - outer - 1)), y1 = static_cast<int>(std::ceil(c.y + outer + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const float d = glm::length(Vec2{x + 0.5f, y + 0.5f} - c);
      // Each edge fades over one pixel. Radius 6 and thickness 1.5 put the edges at 5.25 and 6.75,
      // so distance 6 is fully covered and distance 7 gets 0.25.
      const float coverage = std::min(std::clamp(outer - d + 0.5f, 0.0f, 1.0f), std::clamp(d - inner + 0.5f, 0.0f, 1.0f));
      Blend(x, y, colour, coverage);
    }
}

void PixelCanvas::Line(Vec2 a, Vec2 b, float thickness, Rgb colour) {
  const float half = std::max(thickness, 1.0f) * 0.5f;
  const Vec2 d = b - a;
  const float len2 = glm::dot(d, d);
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1)), x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1));
  const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1)), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1));
  for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      // The nearest point on the segment, held between its ends, which rounds the caps. Equal ends
      // would divide by zero, so t stays 0 and a dot is drawn.
      const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
      const float dist = glm::length(p - (a + d * t));
      Blend(x, y, colour, std::clamp(half - dist + 0.5f, 0.0f, 1.0f));
    }
}

float PixelCanvas::Text(float x, float y, std::string_view text, float pixelHeight, Rgb colour) {
  const FontFile& font = Font();
  if (!font.ok) return 0.0f;
  const float scale = stbtt_ScaleForPixelHeight(&font.info, pixelHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
  const float baseline = y + ascent * scale;
  float pen = x;
  for (size_t i = 0; i < text.size(); ++i) {
    // The unsigned step keeps bytes above 127 from turning into negative codepoints.
    const int cp = static_cast<unsigned char>(text[i]);  // the labels are plain ASCII
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, cp, &advance, &bearing);
    int w = 0, h = 0, ox = 0, oy = 0;
    unsigned char* bitmap = stbtt_GetCodepointBitmap(&font.info, scale, scale, cp, &w, &h, &ox, &oy);
    // Only the drawn position is rounded; pen keeps its fraction, so rounding errors do not add up
    // along the text.
    const int left = static_cast<int>(std::lround(pen)) + ox, top = static_cast<int>(std::lround(baseline)) + oy;
    for (int by = 0; by < h; ++by)
      for (int bx = 0; bx < w; ++bx) Blend(left + bx, top + by, colour, bitmap[by * w + bx] / 255.0f);
    stbtt_FreeBitmap(bitmap, nullptr);
    pen += advance * scale;
    if (i + 1 < text.size()) pen += scale * stbtt_GetCodepointKernAdvance(&font.info, cp, static_cast<unsigned char>(text[i + 1]));
  }
  return pen - x;
}

void PixelCanvas::Paste(const PixelCanvas& other, int x, int y) {
  for (int sy = 0; sy < other.height_; ++sy)
    for (int sx = 0; sx < other.width_; ++sx) {
      const int dx = x + sx, dy = y + sy;
      if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
      // Replaces all four bytes without mixing, so the pasted picture hides what was there.
      std::copy_n(&other.rgba_[(static_cast<size_t>(sy) * other.width_ + sx) * 4], 4,
                  &rgba_[(static_cast<size_t>(dy) * width_ + dx) * 4]);
    }
}

bool PixelCanvas::WritePng(const std::string& path, std::string* error) const {
  // The writer takes rows bottom-up, as GL reads them.
  std::vector<uint8_t> bottomUp(rgba_.size());
  // Bytes in a row. With three rows, row 0 goes to 2, row 1 stays and row 2 goes to 0.
  const size_t stride = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::copy_n(rgba_.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                bottomUp.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * stride));
  return engine::WritePng(path, width_, height_, bottomUp, error);
}

}  // namespace tools
