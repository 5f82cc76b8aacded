#include "engine/render/light.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

namespace engine {

void Light::OnEffectiveChanged(bool active) {
  RenderSystem& rs = world().GetSystem<RenderSystem>();
  if (active)
    rs.AddLight(this);
  else
    rs.RemoveLight(this);
}

}  // namespace engine
