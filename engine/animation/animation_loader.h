#pragma once
// Clips and controllers from JSON content files (docs/animation.md gives the
// format). A file that does not fit is refused with one error naming the file,
// the place in it and what was expected; nothing half-read is returned.
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Returns null and fills `error` when the text is refused.
std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& source, std::string& error);

// Finds a clip by resource path for a controller being read.
using ClipResolver =
    std::function<std::shared_ptr<const AnimationClip>(const std::string& resourcePath, std::string& error)>;
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& source,
                                                            const ClipResolver& clips, std::string& error);

// Clips and controllers by resource path ("Animations/Humanoid/Run", a leading
// "Assets/" allowed), read from <root>/<path>.json once and shared after.
// Failures give null and are logged, unless the caller asks for the error
// itself; the caller keeps what it had.
class AnimationLibrary {
 public:
  explicit AnimationLibrary(std::filesystem::path root) : root_(std::move(root)) {}

  // The library the Animator uses for controller paths nobody has loaded.
  static AnimationLibrary& Default();
  static void SetDefaultRoot(std::filesystem::path root);

  std::shared_ptr<const AnimationClip> Clip(const std::string& resourcePath, std::string* error = nullptr);
  std::shared_ptr<AnimatorController> Controller(const std::string& resourcePath, std::string* error = nullptr);

  std::filesystem::path FileFor(const std::string& resourcePath) const;
  static std::string Normalize(std::string_view resourcePath);
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
  std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> controllers_;
};

}  // namespace engine
