// Registration of the level world's components and the methods content may bind.
#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/world/cleaner.h"
#include "game/world/map_controller.h"
#include "game/world/map_maker.h"

namespace game {

namespace {
void BuildTrack(MapMaker& maker) { maker.Build(); }
}  // namespace

void RegisterWorldComponents() {
  engine::ComponentRegistry::Register<Cleaner>();
  engine::ComponentRegistry::Register<MapController>();
  engine::ComponentRegistry::Register<MapMaker>();
  engine::MethodRegistry::Add<MapController>("SetActiveBuildings", &MapController::SetActiveBuildings);
  // Editor commands, for pellomar-edit --run.
  engine::MethodRegistry::Register(MapMaker::StaticTypeName(), "Build", engine::ArgumentKind::None,
                                   [](engine::Object& o, const engine::ActionArgument&) {
                                     BuildTrack(static_cast<MapMaker&>(o));
                                   });
  engine::MethodRegistry::Register(MapController::StaticTypeName(), "MeasureRoute", engine::ArgumentKind::None,
                                   [](engine::Object& o, const engine::ActionArgument&) {
                                     auto& map = static_cast<MapController&>(o);
                                     map.moveDistance = map.MeasureRoute();
                                   });
}

}  // namespace game
