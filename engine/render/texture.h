#pragma once
// An RGBA8 picture on the GPU, with its pixels kept on the CPU side so it can
// be re-uploaded when a context is remade. Textures are shared by pointer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  enum class Filter { Nearest, Linear };
  enum class Wrap { Clamp, Repeat };

  Texture(int width, int height, std::vector<uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // PNG, JPEG, TGA or BMP; nullptr with the reason in `error` when the file is unreadable.
  static std::shared_ptr<Texture> Load(const std::string& path, std::string* error);
  // One white pixel: what untextured materials and plain images sample.
  static const std::shared_ptr<Texture>& White();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixels(std::vector<uint8_t> rgba);

  Filter filter = Filter::Linear;
  Wrap wrap = Wrap::Clamp;
  bool mipmaps = false;

  // Uploads when needed and binds to the given unit.
  void Bind(int unit);
  unsigned glId();

 private:
  friend class RenderTexture;
  Texture() = default;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  unsigned id_ = 0;
  unsigned generation_ = 0;
  uint64_t version_ = 1, uploaded_ = 0;
  bool external_ = false;  // the colour of a render texture: drawn into, never uploaded
};

}  // namespace engine
