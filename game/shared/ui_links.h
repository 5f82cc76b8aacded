#pragma once
// The few canvas operations the game's flow code needs: set a text, read it
// back, set an image's fill. Each tolerates an empty reference, so a panel
// authored without one of its labels still runs.
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <string>
#include <string_view>

namespace game {

using UiText = engine::Text;
using UiImage = engine::Image;

inline void SetUiText(UiText* label, std::string_view value) {
  if (label) label->text = std::string(value);
}
inline std::string GetUiText(const UiText* label) { return label ? label->text : std::string(); }
inline void SetUiFill(UiImage* image, float amount) {
  if (image) image->SetFillAmount(amount);
}
inline float GetUiFill(const UiImage* image) { return image ? image->fillAmount() : 0.0f; }

}  // namespace game
