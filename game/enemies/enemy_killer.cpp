/*
 * Turns a limb's contact into its enemy's death: the touching body needs the enemy limb tag and a
 * RagdollCollision that leads to an EnemyController, and a contact lacking one of these is
 * ignored.
 */
#include "game/enemies/enemy_killer.h"

#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"

namespace game {

namespace {
const PlayCounter kKilledBySurface{"enemy.killedBySurface"};
}  // namespace

void EnemyKiller::OnCollisionEnter(const engine::Collision& collision) {
  engine::Rigidbody* body = collision.rigidbody;
  if (!body) return;
  engine::GameObject& limb = body->gameObject();
  if (!limb.CompareTag(tags::kEnemyLimb)) return;
  auto* contact = limb.GetComponent<RagdollCollision>();
  EnemyController* enemy = contact ? contact->enemyController.get() : nullptr;
  if (!enemy) return;
  // Read before Kill sets isDead, so further limbs landing on the surface do not count the same
  // enemy again.
  if (!enemy->isDead) kKilledBySurface.Add();
  enemy->Kill(false);
}

}  // namespace game
