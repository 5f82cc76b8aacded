#pragma once
// Clips and controllers from JSON content files (docs/animation.md gives the
// format), and their loaders for the resource cache. A file that does not fit
// is refused with one error naming the file, the place in it and what was
// expected; nothing half-read is returned.
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"
#include "engine/assets/load_errors.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Return null and add the problem to `errors` when the text is refused.
std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& file, LoadErrors& errors);

// Finds a clip by resource path for a controller being read.
using ClipResolver =
    std::function<std::shared_ptr<const AnimationClip>(const std::string& resourcePath, LoadErrors& errors)>;
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& file,
                                                            const ClipResolver& clips, LoadErrors& errors);

// Lets Resources load both kinds by resource path ("Assets/Animations/...",
// one .json file each); controllers find their clips the same way.
void RegisterAnimationLoaders();

}  // namespace engine
