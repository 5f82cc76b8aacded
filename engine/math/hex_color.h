#pragma once
// Colours written as text in content: "#RRGGBB" (opaque) or "#RRGGBBAA", two
// hexadecimal digits per channel, either case. Every reader of colours uses this
// one parser, so a colour means the same in a material, a component field or a
// gradient key.
#include "engine/math/math.h"

#include <string_view>

namespace engine {

// Channels from 0 to 1; false (and `out` untouched) for anything else.
bool ParseHexColor(std::string_view text, Vec4& out);

}  // namespace engine
