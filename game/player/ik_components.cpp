/*
 * Makes the three hand-reach components known to the engine and wraps IKController's SetType in a
 * handler that turns a bound number into a grip.
 */
#include "game/player/ik_components.h"

#include "engine/scene/component_registry.h"
#include "game/player/enemy_ik_controller.h"
#include "game/player/ik_controller.h"
#include "game/player/player_ik_controller.h"

namespace game {

void RegisterIKComponents() {
  engine::ComponentRegistry::Register<IKController>();
  engine::ComponentRegistry::Register<PlayerIKController>();
  engine::ComponentRegistry::Register<EnemyIKController>();
  engine::MethodRegistry::Register(
      IKController::StaticTypeName(), "SetType", engine::ArgumentKind::Int,
      [](engine::Object& o, const engine::ActionArgument& a) {
        // An argument that holds no int counts as 0, which is None.
        const int value = std::holds_alternative<int>(a) ? std::get<int>(a) : 0;
        // Anything outside the four grips reads as no grip.
        const auto t = value >= 0 && value <= 3 ? static_cast<IKController::Type>(value) : IKController::Type::None;
        // The cast is unchecked; it relies on the handler being registered under IKController's
        // own type name.
        static_cast<IKController&>(o).SetType(t);
      });
}

}  // namespace game
