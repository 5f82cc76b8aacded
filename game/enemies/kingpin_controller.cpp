/*
 * Runs the kingpin's fight as a chain of routines on top of its ordinary EnemyController. Start
 * puts a first enemy in its hands and begins MainRoutine, which waits for the player to come near
 * and then, for each throw, starts PlayerStopRoutine and ThrowRoutine. The routines share
 * throwAmount, which is lowered before the throw so that ThrowRoutine can tell whether another
 * enemy is needed, and spawnedEnemy, the one to be thrown next. When the throws are used up, the
 * kingpin's own EnemyController is activated. The player's canMove is taken away for a time, and
 * heldPlayer_ remembers whom to give it back to.
 */
#include "game/enemies/kingpin_controller.h"

#include "engine/animation/animator.h"
#include "engine/assets/editing.h"
#include "engine/log/log.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/player_link.h"
#include "game/enemies/template_copy.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/world/map_controller.h"

namespace game {

namespace {
const PlayCounter kThrows{"kingpin.throw"};
const PlayCounter kDefeated{"kingpin.defeated"};
}  // namespace

void KingpinController::VisitFields(engine::FieldVisitor& v) {
  v.Field("prefabs", prefabs);
  v.Field("throwAmount", throwAmount);
  v.Field("throwDistance", throwDistance);
  v.Field("playerStopDelay", playerStopDelay);
  v.Field("spawnDelay", spawnDelay);
  v.Field("playerMovementDelay", playerMovementDelay);
  v.Field("throwDelay", throwDelay);
  v.Field("holdPivot", holdPivot);
}

void KingpinController::Start() {
  if (engine::Editing::IsActive()) return;  // the held enemy exists only in play
  SetTrigger("Carry");
  SpawnHeld();
  StartRoutine(MainRoutine());
}

// Polls the kingpin's own EnemyController for death, and defeatCounted_ makes the defeat count
// once.
void KingpinController::Update() {
  if (defeatCounted_) return;
  const EnemyController* own = GetComponent<EnemyController>();
  if (own && own->isDead) {
    defeatCounted_ = true;
    kDefeated.Add();
  }
}

void KingpinController::OnDisable() {
  // Routines end with the kingpin; a player still held would never run again.
  ReleasePlayer();
}

// Instantiates the chosen template at the hold point, under the kingpin's own parent rather than
// under the kingpin. Each failure is logged and returns null; the kingpin's routines carry on
// without a held enemy.
EnemyController* KingpinController::SpawnHeld() {
  if (prefabs.empty()) {
    if (!toldNoPrefab_)
      engine::log::Error("KingpinController on '{}': no enemy templates in prefabs; it holds and throws nothing",
                         gameObject().name());
    toldNoPrefab_ = true;
    return nullptr;
  }
  int index = BruskPanelController::kingpinEnemyIndex;
  // The sign is tested before the cast, since a negative index would turn into a huge size_t. With
  // 3 templates, indices 0 to 2 are used as they are, and 3 or -1 falls back to 0.
  if (index < 0 || static_cast<size_t>(index) >= prefabs.size()) {
    engine::log::Warn("KingpinController on '{}': kingpinEnemyIndex {} is outside its {} templates; holding the first",
                      gameObject().name(), index, prefabs.size());
    index = 0;
  }
  const engine::TemplateRef& ref = prefabs[static_cast<size_t>(index)];
  const auto source = enemy_detail::LoadTemplate(ref);
  if (!source) {
    engine::log::Error("KingpinController on '{}': enemy template '{}' cannot be loaded; nothing held",
                       gameObject().name(), ref.path);
    return nullptr;
  }
  const engine::Transform& at = holdPivot ? *holdPivot : transform();
  engine::GameObject* made = source->Instantiate(world(), at.position(), at.rotation(), transform().parent());
  EnemyController* held = made ? made->GetComponent<EnemyController>() : nullptr;
  // Stored even when null, so a failed copy does not leave the previously thrown enemy here to be
  // activated again.
  spawnedEnemy = held;
  if (!held) {
    engine::log::Error("KingpinController on '{}': template '{}' has no EnemyController; nothing held",
                       gameObject().name(), ref.path);
    return nullptr;
  }
  // Made after the level listed its enemies: listed here, so the runner
  // stops for it and finishes it like any other once it has been thrown.
  if (MapController* map = MapController::Main()) map->enemies.emplace_back(held);
  return held;
}

engine::Routine KingpinController::MainRoutine() {
  PlayerController* player = PlayerController::Main();
  if (!player) {
    engine::log::Warn("KingpinController on '{}': no player to throw at", gameObject().name());
    co_return;
  }
  // Held as a Ref because the loop outlives many frames; it is tested again after each wait before
  // the position is read.
  const engine::Ref<engine::Transform> playerTransform(&player->transform());
  while (throwAmount > 0) {
    // Waiting comes first in the loop, so the continue below tests the range once a frame instead
    // of spinning without end.
    co_await engine::NextFrame{};
    const EnemyController* own = GetComponent<EnemyController>();
    if (own && own->isDead) co_return;  // a fallen kingpin throws no more
    if (!playerTransform) co_return;
    if (glm::distance(playerTransform->position(), transform().position()) >= throwDistance) continue;
    // Lowered before ThrowRoutine starts, which reads it to decide on the next enemy.
    throwAmount -= 1;
    // A release still pending from the last throw would otherwise free the player in the middle of
    // this stop. With the default times it has already run: 1.5 s of holding against 2 s between
    // throws.
    if (playerMovementRoutine) StopRoutine(playerMovementRoutine);
    playerMovementRoutine = StartRoutine(PlayerStopRoutine());
    co_await engine::WaitSeconds{playerStopDelay};
    StartRoutine(ThrowRoutine());
    SetTrigger("Throw");
    if (throwAmount <= 0) SetTrigger("Carry");
    co_await engine::WaitSeconds{throwDelay};
  }
  // Reached when no throws are left, at once if throwAmount was authored as zero or less. The
  // death test is repeated because the kingpin may have fallen during the last wait.
  if (EnemyController* own = GetComponent<EnemyController>(); own && !own->isDead)
    own->Activate(enemy_detail::PlayerBody());
}

engine::Routine KingpinController::ThrowRoutine() {
  // An enemy killed while still being held is neither activated nor counted as a throw.
  if (EnemyController* held = spawnedEnemy.get(); held && !held->isDead) {
    held->Activate(enemy_detail::PlayerBody());
    kThrows.Add();
  }
  co_await engine::WaitSeconds{spawnDelay};
  // With throwAmount 3 the count reads 2, 1 and 0 after the throws, so two more enemies follow the
  // one made in Start. The default spawnDelay of 1 s ends before the 1.5 s throwDelay, so the next
  // enemy is in hand when the range is tested again.
  if (throwAmount > 0) SpawnHeld();
}

engine::Routine KingpinController::PlayerStopRoutine() {
  PlayerController* player = PlayerController::Main();
  if (!player) co_return;
  player->canMove = false;
  // Remembered so that OnDisable can let the player go if this routine is cut short during the
  // wait.
  heldPlayer_ = player;
  co_await engine::WaitSeconds{playerMovementDelay};
  ReleasePlayer();
}

// Clearing the reference makes a repeated call do nothing, so the timed release and OnDisable may
// both come here.
void KingpinController::ReleasePlayer() {
  if (PlayerController* player = heldPlayer_.get()) player->canMove = true;
  heldPlayer_ = nullptr;
}

void KingpinController::SetTrigger(const char* name) {
  auto* animator = GetComponent<engine::Animator>();
  // Animators without this parameter are passed over, so a kingpin without the animation still
  // throws.
  if (animator && animator->HasParameter(name)) animator->SetTrigger(name);
}

}  // namespace game
