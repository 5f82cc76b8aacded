#pragma once
// Clips and controllers from JSON content files (docs/animation.md gives the
// format), and their loaders for the resource cache. Both are read like every
// other content file (engine/assets/asset_file_reader.h): through their file
// forms' VisitFields (clip_file.h, controller_file.h), then the checks that
// tie names together. A file that does not fit is refused, each problem on one
// line naming the file, the place in it and what was expected; nothing
// half-read is returned.
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/controller_file.h"
#include "engine/assets/load_errors.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Return null and add the problems to `errors` when the text is refused.
std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& file, LoadErrors& errors);
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& file,
                                                            const ClipResolver& clips, LoadErrors& errors);

// Lets Resources load both kinds by resource path ("Assets/Animations/...",
// one .json file each); controllers find their clips the same way.
void RegisterAnimationLoaders();

}  // namespace engine
