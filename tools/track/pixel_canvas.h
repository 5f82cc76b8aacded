#pragma once
// A picture drawn in software into an RGBA buffer, for tools that write PNGs
// without a GL context: filled polygons and discs, rings, thick lines and
// text (DejaVu Sans through stb_truetype). Rows run top-down, y down.
#include "engine/math/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class PixelCanvas {
 public:
  PixelCanvas(int width, int height, Rgb background);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const;

  // A convex polygon (any winding), pixels whose centres lie inside.
  void FillPolygon(const std::vector<engine::Vec2>& corners, Rgb colour);
  void FillRect(float x0, float y0, float x1, float y1, Rgb colour);
  void FillDisc(engine::Vec2 centre, float radius, Rgb colour);
  void Ring(engine::Vec2 centre, float radius, float thickness, Rgb colour);
  void Line(engine::Vec2 a, engine::Vec2 b, float thickness, Rgb colour);
  // Text with its top-left at (x, y), `pixelHeight` tall; returns its width.
  // Without the font file nothing is drawn (and the width is 0).
  float Text(float x, float y, std::string_view text, float pixelHeight, Rgb colour);

  // Copies another picture in with its top-left at (x, y), clipped to this one.
  void Paste(const PixelCanvas& other, int x, int y);

  // Writes the picture as a PNG; false with the reason in `error`.
  bool WritePng(const std::string& path, std::string* error) const;

 private:
  void Blend(int x, int y, Rgb colour, float coverage);

  int width_, height_;
  std::vector<uint8_t> rgba_;
};

}  // namespace tools
