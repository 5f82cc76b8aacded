// The kingpin on its authored template: holding, stopping the player,
// throwing, coming after the player itself, and its bad data.
#include "game/enemies/kingpin_controller.h"
#include "game/report/play_counter.h"
#include "engine/log/log.h"
#include "tests/enemies/enemy_scene.h"

namespace enemy_test {
namespace {

using game::KingpinController;

// A scene with one kingpin and the player out of its reach. The author hook edits the controller
// during Spawn and the player is moved 30 units away before Step, so the first frame already sees
// the changed data and no target in range.
struct Arena : EnemyScene {
  explicit Arena(const std::function<void(KingpinController&)>& author = {}) {
    kingpinEnemy = Spawn("Kingpin", Vec3(0, 0, 0), [&](EnemyController& e) {
      if (author) author(*e.GetComponent<KingpinController>());
    });
    kingpin = kingpinEnemy->GetComponent<KingpinController>();
    playerBody->SetPosition(Vec3(0, 0, -30));
    Step();
  }
  EnemyController* kingpinEnemy = nullptr;
  KingpinController* kingpin = nullptr;
};

TEST(Kingpin, ItHoldsAnEnemyOverheadUntilThePlayerComesInRange) {
  Arena arena;
  EnemyController* held = arena.kingpin->spawnedEnemy.get();
  ASSERT_TRUE(held);
  // The held enemy is a sibling of the kingpin, not its child, so it is kept overhead by position
  // and not by the hierarchy.
  EXPECT_EQ(held->transform().parent(), arena.kingpinEnemy->transform().parent());
  EXPECT_GT(held->transform().position().y, 1.8f) << "carried over its head";
  arena.StepSeconds(3.0f);
  EXPECT_FALSE(held->activated) << "a player far off is never thrown at";
  EXPECT_FALSE(arena.kingpinEnemy->activated);
  EXPECT_TRUE(arena.player->canMove);
  EXPECT_EQ(arena.kingpin->throwAmount, 2);
}

TEST(Kingpin, InRangeItStopsThePlayerThrowsEachHeldEnemyThenComesItself) {
  Arena arena;
  const int throws = arena.kingpin->throwAmount;
  ASSERT_GT(throws, 0);
  const int64_t before = game::PlayCounter::ValueOf("kingpin.throw");
  EnemyController* first = arena.kingpin->spawnedEnemy.get();
  // One unit inside throwDistance, so the range check passes without resting on the exact
  // boundary.
  arena.playerBody->SetPosition(Vec3(0, 0, -(arena.kingpin->throwDistance - 1.0f)));
  arena.Step(2);
  EXPECT_FALSE(arena.player->canMove) << "stopped the moment it comes in range";
  EXPECT_FALSE(first->activated) << "the throw waits playerStopDelay";
  // The extra 0.05 s here and below lets the timer run out despite whole-frame steps.
  arena.StepSeconds(arena.kingpin->playerStopDelay + 0.05f);
  EXPECT_TRUE(first->activated);
  EXPECT_EQ(game::PlayCounter::ValueOf("kingpin.throw"), before + 1);
  arena.StepSeconds(arena.kingpin->spawnDelay + 0.05f);
  EnemyController* second = arena.kingpin->spawnedEnemy.get();
  ASSERT_TRUE(second);
  // From here the first enemy serves only as an address to compare with; it is not read again.
  EXPECT_NE(second, first) << "the next one is picked up";
  EXPECT_TRUE(std::find(arena.map->enemies.begin(), arena.map->enemies.end(), engine::Ref<EnemyController>(second)) !=
              arena.map->enemies.end())
      << "the runner knows about it";

  // One throw is already spent, so waiting for all of them leaves slack: with throwAmount 2 this
  // covers two full rounds for the single throw left.
  arena.StepSeconds(throws * (arena.kingpin->playerStopDelay + arena.kingpin->throwDelay) + 0.5f);
  EXPECT_EQ(game::PlayCounter::ValueOf("kingpin.throw"), before + throws);
  EXPECT_EQ(arena.kingpin->throwAmount, 0);
  EXPECT_TRUE(arena.kingpinEnemy->activated) << "out of throws, it comes after the player";
  EXPECT_EQ(arena.kingpin->spawnedEnemy.get(), second) << "no new enemy after the last throw";
  // The player is released playerMovementDelay after a hold, later than the kingpin's own waking,
  // hence the further wait.
  arena.StepSeconds(arena.kingpin->playerMovementDelay);
  EXPECT_TRUE(arena.player->canMove) << "let go after the last hold";

  const int64_t defeated = game::PlayCounter::ValueOf("kingpin.defeated");
  arena.kingpinEnemy->Kill(false);
  arena.Step(2);
  EXPECT_EQ(game::PlayCounter::ValueOf("kingpin.defeated"), defeated + 1);
}

// The player is still 30 units away, so with no throws left the kingpin sets off without any range
// check. An enemy is picked up all the same, but nothing ever activates it.
TEST(Kingpin, WithoutThrowsItComesAtOnceAndItsHeldEnemyStays) {
  Arena arena([](KingpinController& k) { k.throwAmount = 0; });
  arena.Step(2);
  EXPECT_TRUE(arena.kingpinEnemy->activated);
  ASSERT_TRUE(arena.kingpin->spawnedEnemy);
  EXPECT_FALSE(arena.kingpin->spawnedEnemy->activated);
}

TEST(Kingpin, APlayerHeldWhenTheKingpinGoesIsLetGo) {
  // A 30 s hold cannot run out within these few frames, so only the kingpin's removal can give the
  // player back its movement.
  Arena arena([](KingpinController& k) { k.playerMovementDelay = 30.0f; });
  arena.playerBody->SetPosition(Vec3(0, 0, -5));
  arena.Step(2);
  ASSERT_FALSE(arena.player->canMove);
  arena.world().Destroy(&arena.kingpinEnemy->gameObject());
  // The destruction happens at the end of this frame, and the release must come with it.
  arena.Step();
  EXPECT_TRUE(arena.player->canMove);
}

TEST(Kingpin, BadHeldEnemyDataIsReportedAndTheFightGoesOn) {
  struct Case {
    const char* name;
    std::function<void(KingpinController&)> spoil;
    const char* logged;
    // Whether an enemy is still held despite the bad data. An index of 4 into one template is
    // reported but still yields an enemy; an empty list or a file that cannot be loaded yields
    // none.
    bool holds;
  };
  const Case cases[] = {
      {"no templates", [](KingpinController& k) { k.prefabs.clear(); }, "no enemy templates in prefabs", false},
      {"index outside", [](KingpinController&) { game::BruskPanelController::kingpinEnemyIndex = 4; },
       "outside its 1 templates", true},
      {"missing file",
       [](KingpinController& k) { k.prefabs = {engine::TemplateRef{"Assets/Prefabs/Enemies/Nobody", nullptr}}; },
       "cannot be loaded", false},
  };
  for (const Case& c : cases) {
    // The capture must exist before the arena, because the messages are logged while the arena is
    // being built.
    engine::log::Capture log;
    Arena arena([&](KingpinController& k) {
      k.throwDelay = 0.1f;
      c.spoil(k);
    });
    // The index is static and would carry over into the next case, so it is put back once the
    // arena has read it.
    game::BruskPanelController::kingpinEnemyIndex = 0;
    EXPECT_TRUE(log.Contains(c.logged)) << c.name << ": " << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(static_cast<bool>(arena.kingpin->spawnedEnemy), c.holds) << c.name;
    arena.playerBody->SetPosition(Vec3(0, 0, -5));
    arena.StepSeconds(5.0f);
    EXPECT_TRUE(arena.kingpinEnemy->activated) << c.name << ": it still comes after the player";
  }
}

}  // namespace
}  // namespace enemy_test
