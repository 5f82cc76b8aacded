/*
 * Turns colour text into channels, filling a local first so that a bad digit part way through
 * leaves the caller's colour alone.
 */
#include "engine/math/hex_color.h"

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseHexColor(std::string_view text, Vec4& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha starts at 1 for the seven-character form. "80" gives 128 / 255, about 0.502.
  Vec4 c(1.0f);
  for (size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
    const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    c[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  out = c;
  return true;
}

}  // namespace engine
