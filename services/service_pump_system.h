#pragma once
// Pumps the services at the start of every frame of a world, with the frame's
// real (unscaled) time, so ad and purchase results reach their listeners on
// the main thread before the per-frame callbacks run. A scene that talks to
// the services gets it once: world.GetSystem<services::ServicePumpSystem>().
#include "engine/scene/system.h"
#include "engine/scene/world.h"
#include "services/services.h"

namespace services {

class ServicePumpSystem final : public engine::System {
 public:
  explicit ServicePumpSystem(engine::World& world) : world_(world) {}
  void BeginFrame() override { Services::Pump(world_.time().unscaledDeltaTime()); }

 private:
  engine::World& world_;
};

}  // namespace services
