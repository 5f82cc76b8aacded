#include "engine/assets/editing.h"

namespace engine {
namespace {
bool gEditing = false;
}

bool Editing::IsActive() { return gEditing; }
void Editing::SetActive(bool active) { gEditing = active; }

}  // namespace engine
