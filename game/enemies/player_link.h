#pragma once
// What the enemies need from the player: its body (walked at, thrown at), its
// running speed (death throws) and the death report. Kept in one place so the
// enemy code reads the player the same way everywhere; no player in the
// scene reads as no body, no speed and nobody to tell.
#include "engine/physics/rigidbody.h"
#include "game/player/player_controller.h"

namespace game::enemy_detail {

inline engine::Rigidbody* PlayerBody() {
  PlayerController* player = PlayerController::Main();
  if (!player) return nullptr;
  if (engine::Rigidbody* body = player->Rigidbody.get()) return body;
  return player->GetComponent<engine::Rigidbody>();
}

inline float PlayerMoveSpeed() {
  PlayerController* player = PlayerController::Main();
  return player ? player->moveSpeed : 0.0f;
}

inline void ReportDeath() {
  if (PlayerController* player = PlayerController::Main()) player->EnemyDeath();
}

}  // namespace game::enemy_detail
