/*
 * Shows a light's settings to a field visitor and keeps the world's RenderSystem informed: it
 * gains the light on activation and drops it on deactivation.
 */
#include "engine/render/light.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace engine {

void Light::VisitFields(FieldVisitor& v) {
  v.Field("type", type);
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("range", range);
}

void Light::OnEffectiveChanged(bool active) {
  RenderSystem& rs = world().GetSystem<RenderSystem>();
  if (active)
    rs.AddLight(this);
  else
    rs.RemoveLight(this);
}

}  // namespace engine
