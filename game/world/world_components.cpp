// Registration of the level world's components and the methods content may bind.
#include "engine/actions/action_list.h"
#include "engine/scene/component_registry.h"
#include "game/world/button_controller.h"
#include "game/world/car_animation_system.h"
#include "game/world/ceiling_controller.h"
#include "game/world/character_joint_copier.h"
#include "game/world/cleaner.h"
#include "game/world/crate_controller.h"
#include "game/world/delayer.h"
#include "game/world/destroyer.h"
#include "game/world/glass_controller.h"
#include "game/world/interactive_controller.h"
#include "game/world/map_controller.h"
#include "game/world/map_maker.h"
#include "game/world/movement_updater.h"
#include "game/world/namer.h"
#include "game/world/shatter_controller.h"
#include "game/world/sleeper.h"
#include "game/world/slow_destruction.h"
#include "game/world/spike_controller.h"
#include "game/world/spring_controller.h"
#include "game/world/steal_controller.h"
#include "game/world/tower_controller.h"
#include "game/world/trigger_logic.h"
#include "game/world/wall_controller.h"
#include "game/world/wall_destruction_controller.h"
#include "game/world/zone_atmosphere.h"

namespace game {

namespace {
// Called by the "Build" command below; it needs only the MapMaker and hands nothing back to the
// command.
void BuildTrack(MapMaker& maker) { maker.Build(); }
}  // namespace

// Fills two registries in turn: ComponentRegistry with the component types, then MethodRegistry
// with the methods that can be called by name on some of them. Types go in by template argument,
// while methods are tied to strings, so renaming a C++ method leaves its string valid, but
// changing a string cuts off whatever refers to it.
void RegisterWorldComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<Cleaner>();
  ComponentRegistry::Register<MapController>();
  ComponentRegistry::Register<MapMaker>();
  // Obstacles that break.
  ComponentRegistry::Register<WallDestructionController>();
  ComponentRegistry::Register<ShatterController>();
  ComponentRegistry::Register<GlassController>();
  ComponentRegistry::Register<SlowDestruction>();
  ComponentRegistry::Register<CrateController>();
  ComponentRegistry::Register<SpikeController>();
  ComponentRegistry::Register<Ceiling_Controller>();
  ComponentRegistry::Register<TowerController>();
  // Buttons, the walls and objects they wake, springs.
  ComponentRegistry::Register<TriggerLogic>();
  ComponentRegistry::Register<ButtonController>();
  ComponentRegistry::Register<WallController>();
  ComponentRegistry::Register<InteractiveController>();
  ComponentRegistry::Register<SpringController>();
  // Background life and housekeeping.
  ComponentRegistry::Register<CarAnimationSystem>();
  ComponentRegistry::Register<Delayer>();
  ComponentRegistry::Register<Destroyer>();
  ComponentRegistry::Register<Sleeper>();
  ComponentRegistry::Register<MovementUpdater>();
  // Its Update writes a look into the scene settings only when the zone differs from the one it
  // last wrote, so a steady zone leaves the settings alone.
  ComponentRegistry::Register<ZoneAtmosphere>();
  ComponentRegistry::Register<Namer>();
  ComponentRegistry::Register<CharacterJointCopier>();
  ComponentRegistry::Register<StealController>();
  // These methods are registered directly by member pointer. The class goes along with the name,
  // which is how ButtonController and InteractiveController can both offer "Initialize".
  engine::MethodRegistry::Add<ShatterController>("Shatter", &ShatterController::Shatter);
  engine::MethodRegistry::Add<ButtonController>("Initialize", &ButtonController::Initialize);
  engine::MethodRegistry::Add<WallController>("Activate", &WallController::Activate);
  engine::MethodRegistry::Add<InteractiveController>("Initialize", &InteractiveController::Initialize);
  engine::MethodRegistry::Add<MapController>("SetActiveBuildings", &MapController::SetActiveBuildings);
  // Editor commands, for pellomar-edit --run.
  engine::MethodRegistry::Register(MapMaker::StaticTypeName(), "Build", engine::ArgumentKind::None,
                                   [](engine::Object& o, const engine::ActionArgument&) {
                                     // The cast has no runtime check, so the object must really be
                                     // a MapMaker; keep the type name given to Register in step
                                     // with the cast.
                                     BuildTrack(static_cast<MapMaker&>(o));
                                   });
  engine::MethodRegistry::Register(MapController::StaticTypeName(), "MeasureRoute", engine::ArgumentKind::None,
                                   [](engine::Object& o, const engine::ActionArgument&) {
                                     // The same unchecked cast, tied to MapController by the
                                     // registration's type name.
                                     auto& map = static_cast<MapController&>(o);
                                     // MeasureRoute returns its result, so the handler has to
                                     // store it; running the command replaces the map's previous
                                     // moveDistance.
                                     map.moveDistance = map.MeasureRoute();
                                   });
  engine::MethodRegistry::Register(Namer::StaticTypeName(), "NumberTexts", engine::ArgumentKind::None,
                                   [](engine::Object& o, const engine::ActionArgument&) {
                                     // The argument goes unused, matching ArgumentKind::None in
                                     // the registration.
                                     static_cast<Namer&>(o).NumberTexts();
                                   });
}

}  // namespace game
