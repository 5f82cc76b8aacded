/*
 * Turns JSON text into clips and animator controllers, and teaches the resource cache to load both
 * by path. The two parse functions take the same steps in order: parse the text, set one member
 * aside, read the other fields through the file form, then let the form's Build make the object.
 * If the parse or the field read fails, Build does not run and the caller gets null.
 */
#include "engine/animation/animation_loader.h"

#include "engine/animation/clip_file.h"
#include "engine/assets/asset_file_reader.h"
#include "engine/assets/resources.h"

namespace engine {

std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& file, LoadErrors& errors) {
  AssetFileReader reader(file, "AnimationClip", errors);
  if (!reader.Parse(text, "AnimationClip")) return nullptr;
  // An event's argument is a variant, not one fixed type, so it is kept out of the plain field
  // read and handed to Build separately.
  const auto arguments = reader.SetAside("events", "argument");
  ClipFile form;
  reader.ReadFields([&](FieldVisitor& v) { form.VisitFields(v); });
  if (!reader.ok()) return nullptr;
  return form.Build(reader, arguments);
}

std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view text, const std::string& file,
                                                            const ClipResolver& clips, LoadErrors& errors) {
  AssetFileReader reader(file, "AnimatorController", errors);
  if (!reader.Parse(text, "AnimatorController")) return nullptr;
  // A parameter's default may be a float, an int or a bool depending on the parameter, so it goes
  // to Build the same way.
  const auto defaults = reader.SetAside("parameters", "default");
  ControllerFile form;
  reader.ReadFields([&](FieldVisitor& v) { form.VisitFields(v); });
  if (!reader.ok()) return nullptr;
  return form.Build(reader, defaults, clips);
}

void RegisterAnimationLoaders() {
  Resources::RegisterLoader<AnimationClip>(
      "animation clip", ".json",
      [](const std::filesystem::path& file, const std::string& resourcePath, LoadErrors& errors) {
        std::string text;
        if (!AssetFileReader::ReadText(file, text, errors)) return std::shared_ptr<AnimationClip>{};
        auto clip = ParseAnimationClip(text, file.string(), errors);
        if (clip) clip->name = resourcePath;
        return clip;
      });
  Resources::RegisterLoader<AnimatorController>(
      "animation controller", ".json",
      [](const std::filesystem::path& file, const std::string& resourcePath, LoadErrors& errors) {
        std::string text;
        if (!AssetFileReader::ReadText(file, text, errors)) return std::shared_ptr<AnimatorController>{};
        auto ctrl = ParseAnimatorController(
            text, file.string(),
            [](const std::string& clipPath, LoadErrors& clipErrors) -> std::shared_ptr<const AnimationClip> {
              // Clips come through Resources too, so a controller relies on the clip loader
              // registered above.
              return Resources::Load<AnimationClip>(clipPath, clipErrors);
            },
            errors);
        if (ctrl) ctrl->name = resourcePath;
        return ctrl;
      });
}

}  // namespace engine
