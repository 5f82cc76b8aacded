#pragma once
// The authored fields of a scene's settings ("settings" in a scene file).
#include "engine/scene/field_visitor.h"
#include "engine/scene/scene_settings.h"

namespace engine {

void VisitFields(FieldVisitor& v, SceneSettings& s);

}  // namespace engine
