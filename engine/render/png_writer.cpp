#include "engine/render/png_writer.h"

#include <stb/stb_image_write.h>

namespace engine {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  // PNG rows run top-down; write from the last row with a negative stride.
  const int stride = width * 4;
  const uint8_t* lastRow = rgba.data() + static_cast<size_t>(height - 1) * stride;
  if (!stbi_write_png(path.c_str(), width, height, 4, lastRow, -stride)) {
    if (error) *error = path + ": cannot write PNG";
    return false;
  }
  return true;
}

}  // namespace engine
