// Spawner markers on the authored templates: which kind they make, what their
// values replace, and the bad data they survive.
#include "game/enemies/enemy_spawner.h"
#include "engine/log/log.h"
#include "tests/enemies/enemy_scene.h"

namespace enemy_test {
namespace {

using game::EnemySpawner;

// Adds the template list that spawners choose from: index 0 is the basic enemy and index 1 the
// runner. The panel's basicEnemyIndex and runnerEnemyIndex are positions in this list.
struct SpawnerLevel : EnemyScene {
  SpawnerLevel() {
    manager->enemies = {engine::TemplateRef{"Assets/Prefabs/Enemies/Enemy", nullptr},
                        engine::TemplateRef{"Assets/Prefabs/Enemies/EnemyRunner", nullptr}};
  }
  // Makes a marker under the level root and lets the author callback set its values inside the
  // construction scope. The spawner acts once that scope closes, so the enemy can be read from
  // spawned() as soon as Place returns, without a step.
  EnemySpawner* Place(EnemySpawner::Type type, const std::function<void(EnemySpawner&)>& author = {}) {
    engine::World::Construction build(world());
    engine::GameObject* marker = world().CreateObject("Marker", &level->transform());
    marker->transform().SetPosition(Vec3(1, 0, 5));
    // Half a turn makes the marker face -z. An enemy that ignored the marker's rotation would face
    // +z and give a dot product of 1 instead of -1.
    marker->transform().SetRotation(engine::AngleAxis(180.0f, engine::axis::kUp));
    auto* spawner = marker->AddComponent<EnemySpawner>();
    spawner->type = type;
    if (author) author(*spawner);
    return spawner;
  }
};

TEST(EnemySpawner, EachKindMakesItsTemplateInPlaceUnderTheMarkersParent) {
  SpawnerLevel scene;
  struct Case {
    EnemySpawner::Type type;
    int basicIndex, runnerIndex;
    const char* made;
  };
  const Case cases[] = {
      {EnemySpawner::Type::Basic, 0, 1, "Enemy"},
      {EnemySpawner::Type::Runner, 0, 1, "EnemyRunner"},
      // The tester panel swapping the kinds swaps every spawned enemy.
      {EnemySpawner::Type::Basic, 1, 0, "EnemyRunner"},
      {EnemySpawner::Type::Runner, 1, 0, "Enemy"},
  };
  for (const Case& c : cases) {
    // Both indices are set before Place, because the spawner picks its template while Place runs.
    game::BruskPanelController::basicEnemyIndex = c.basicIndex;
    game::BruskPanelController::runnerEnemyIndex = c.runnerIndex;
    EnemySpawner* spawner = scene.Place(c.type);
    EnemyController* enemy = spawner->spawned();
    ASSERT_TRUE(enemy) << c.made;
    EXPECT_EQ(enemy->gameObject().name(), c.made);
    EXPECT_EQ(enemy->transform().parent(), &scene.level->transform());
    EXPECT_TRUE(engine::ApproxEqual(enemy->transform().position(), Vec3(1, 0, 5)));
    EXPECT_LT(glm::dot(enemy->transform().forward(), engine::axis::kForward), -0.99f) << "turned like the marker";
  }
}

TEST(EnemySpawner, NonZeroValuesReplaceTheTemplatesAndZerosKeepThem) {
  SpawnerLevel scene;
  // This first marker leaves its values at zero, so its enemy shows what the template holds and
  // serves as the reference for the tuned one.
  EnemyController* plain = scene.Place(EnemySpawner::Type::Basic)->spawned();
  ASSERT_TRUE(plain);
  const float deathTime = plain->deathTime, moveSpeed = plain->moveSpeed, destroyTime = plain->destroyTime;
  const float radius = plain->triggerCollider->radius();

  EnemyController* tuned = scene.Place(EnemySpawner::Type::Basic, [](EnemySpawner& s) {
                                  s.deathTime = 2.5f;
                                  s.moveSpeed = 0.7f;
                                  s.destroyTime = 9.0f;
                                  s.triggerRadius = 3.0f;
                                })->spawned();
  ASSERT_TRUE(tuned);
  EXPECT_FLOAT_EQ(tuned->deathTime, 2.5f);
  EXPECT_FLOAT_EQ(tuned->moveSpeed, 0.7f);
  EXPECT_FLOAT_EQ(tuned->destroyTime, 9.0f);
  EXPECT_FLOAT_EQ(tuned->triggerCollider->radius(), 3.0f);
  // The health bar and the robot gaits measure against the template's values.
  EXPECT_FLOAT_EQ(tuned->deathTimeMax, deathTime);
  // The tuned enemy moves at 0.7, yet its start value remains the template's speed: the marker's
  // values replace the current ones only.
  EXPECT_FLOAT_EQ(tuned->moveSpeedStart, moveSpeed);

  // The first enemy is read again after the second was tuned, to show that the marker's values
  // went into its own enemy and not into anything the two share.
  EXPECT_FLOAT_EQ(plain->deathTimeMax, deathTime);
  EXPECT_FLOAT_EQ(plain->moveSpeed, moveSpeed);
  EXPECT_FLOAT_EQ(plain->destroyTime, destroyTime);
  EXPECT_FLOAT_EQ(plain->triggerCollider->radius(), radius);
}

TEST(EnemySpawner, AKindWithoutATemplateSpawnsNothingAndSaysSo) {
  SpawnerLevel scene;
  struct Case {
    const char* name;
    // Breaks one thing in the panel or the template list. It runs after the loop has restored both
    // and before the marker is placed.
    std::function<void()> spoil;
    const char* logged;
  };
  const Case cases[] = {
      {"index past the list", [] { game::BruskPanelController::runnerEnemyIndex = 7; }, "asks for enemy template 7"},
      {"negative index", [] { game::BruskPanelController::runnerEnemyIndex = -1; }, "asks for enemy template -1"},
      {"empty list", [&] { scene.manager->enemies.clear(); }, "but 0 are authored"},
      {"missing file",
       [&] { scene.manager->enemies = {{}, engine::TemplateRef{"Assets/Prefabs/Enemies/NoSuchEnemy", nullptr}}; },
       "cannot be loaded"},
  };
  for (const Case& c : cases) {
    // Each case starts from good data, since the ones before it leave indices such as 7 or -1, or
    // an empty list, behind.
    game::BruskPanelController::ResetSwitches();
    scene.manager->enemies = {engine::TemplateRef{"Assets/Prefabs/Enemies/Enemy", nullptr},
                              engine::TemplateRef{"Assets/Prefabs/Enemies/EnemyRunner", nullptr}};
    c.spoil();
    // Markers from earlier cases stay in the level, so the count is compared with the one just
    // before Place and may grow by the new marker alone.
    const size_t before = scene.level->transform().childCount();
    engine::log::Capture log;
    EnemySpawner* spawner = scene.Place(EnemySpawner::Type::Runner);
    EXPECT_FALSE(spawner->spawned()) << c.name;
    EXPECT_EQ(scene.level->transform().childCount(), before + 1) << c.name << ": only the marker";
    EXPECT_TRUE(log.Contains(c.logged)) << c.name << ": " << ::testing::PrintToString(log.Lines());
    // A frame with the empty spawner in the level must pass without trouble too.
    scene.Step();
  }
}

TEST(EnemySpawner, WhileEditingItShowsAnEnemySizedBoxAndItsTriggerWhenSelected) {
  SpawnerLevel scene;
  EnemySpawner* spawner = scene.Place(EnemySpawner::Type::Basic, [](EnemySpawner& s) { s.triggerRadius = 4.0f; });
  const auto edges = spawner->GuideBoxEdges();
  ASSERT_EQ(edges.size(), 12u);
  // The corners start inside out, at huge opposite values, so the first edge replaces both.
  Vec3 low(1e9f), high(-1e9f);
  for (const auto& [a, b] : edges) {
    // A box 0.6 wide, 0.6 deep and 2 high has just two edge lengths. An edge longer than 1 must
    // therefore measure 2, and a shorter one 0.6.
    EXPECT_NEAR(glm::distance(a, b), glm::distance(a, b) > 1.0f ? 2.0f : 0.6f, 1e-4f) << "an edge of the box";
    low = glm::min(low, glm::min(a, b));
    high = glm::max(high, glm::max(a, b));
  }
  // The box stands on the marker at (1, 0, 5): 0.3 to each side gives 0.7 to 1.3 in x and 4.7 to
  // 5.3 in z, with y running from 0 to 2.
  EXPECT_TRUE(engine::ApproxEqual(low, Vec3(0.7f, 0.0f, 4.7f)));
  EXPECT_TRUE(engine::ApproxEqual(high, Vec3(1.3f, 2.0f, 5.3f)));
  EXPECT_FALSE(spawner->GuideTriggerSphere(false));
  const auto sphere = spawner->GuideTriggerSphere(true);
  ASSERT_TRUE(sphere);
  EXPECT_FLOAT_EQ(sphere->radius, 4.0f);
  // The sphere is centred 1 above the marker, halfway up the box, not at its foot.
  EXPECT_TRUE(engine::ApproxEqual(sphere->centre, Vec3(1, 1, 5)));
  spawner->triggerRadius = 0.0f;
  EXPECT_FALSE(spawner->GuideTriggerSphere(true)) << "no radius, no sphere";
}

}  // namespace
}  // namespace enemy_test
