#pragma once
// What the enemies need from the player: its body (walked at, thrown at), its
// running speed (death throws) and the death report. Kept in one place so the
// enemy code reads the player the same way everywhere.
#include "engine/physics/rigidbody.h"
#include "game/player/player_controller.h"

namespace game::enemy_detail {

template <class P>
engine::Rigidbody* BodyOf(P* player) {
  if (!player) return nullptr;
  if constexpr (requires { player->Rigidbody.get(); }) {
    if (engine::Rigidbody* body = player->Rigidbody.get()) return body;
  }
  return player->template GetComponent<engine::Rigidbody>();
}

template <class P>
float MoveSpeedOf(P* player) {
  if constexpr (requires { player->moveSpeed; }) {
    return player ? static_cast<float>(player->moveSpeed) : 0.0f;
  } else {
    return 0.0f;
  }
}

template <class P>
void ReportDeath(P* player) {
  if constexpr (requires { player->EnemyDeath(); }) {
    if (player) player->EnemyDeath();
  }
}

inline engine::Rigidbody* PlayerBody() { return BodyOf(PlayerController::Main()); }

}  // namespace game::enemy_detail
