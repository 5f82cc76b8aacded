/*
 * Numbers the texts under an object when its flag is ticked while editing.
 */
#include "game/world/namer.h"

#include "engine/assets/editing.h"
#include "engine/ui/text.h"

#include <string>

namespace game {

int Namer::NumberTexts() {
  int n = 0;
  for (engine::Text* text : GetComponentsInChildren<engine::Text>(true)) text->text = std::to_string(++n);
  return n;
}

void Namer::OnValidate() {
  if (!engine::Editing::IsActive() || !validate) return;
  // Cleared first, so one tick gives one numbering pass.
  validate = false;
  NumberTexts();
}

}  // namespace game
