#pragma once
// Writes RGBA8 rows (bottom row first, as GL reads them) to a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp,
              std::string* error);

}  // namespace engine
