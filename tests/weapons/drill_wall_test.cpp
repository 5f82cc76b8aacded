// Drill walls: parts worn down hit by hit, the wall holding the player until
// enough of every counted layer is gone, the grid laid out while editing.
#include "engine/assets/editing.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "game/weapons/drill_wall_controller.h"
#include "game/weapons/drill_wall_part.h"
#include "game/weapons/weapon_drill_controller.h"
#include "game/world/cleaner.h"
#include "weapons_scene.h"

#include <algorithm>
#include <set>

namespace weapons_test {
namespace {

using game::DrillWallController;
using game::DrillWallPart;

// A wall with `layers` counted layers of `parts` parts each, and the player
// it holds back.
struct Wall {
  // toClear has one entry per layer, the number of parts that layer must lose; hits is how many
  // blows each part takes.
  Wall(WeaponsScene& s, const std::vector<int>& toClear, int parts, int hits = 2) {
    engine::World::Construction construction(s.world());
    player = s.world().CreateObject("Player")->AddComponent<game::PlayerController>();
    root = s.world().CreateObject("DrillWall");
    wall = root->AddComponent<DrillWallController>();
    for (size_t a = 0; a < toClear.size(); ++a) {
      engine::GameObject* layer = s.world().CreateObject("Layer", &root->transform());
      wall->wallSpawnTargets.emplace_back(&layer->transform());
      std::vector<DrillWallPart*> row;
      for (int i = 0; i < parts; ++i) {
        engine::GameObject* part = s.world().CreateObject("Part", &layer->transform());
        part->SetTag("DrillWall");
        auto* body = part->AddComponent<engine::Rigidbody>();
        // Kinematic parts hang still in the wall until Kill lets physics move them.
        body->SetIsKinematic(true);
        auto* p = part->AddComponent<DrillWallPart>();
        // The layer's number, which ties a part to its entry in moveCounters.
        p->index = static_cast<int>(a);
        p->destroyCount = hits;
        row.push_back(p);
      }
      layersParts.push_back(row);
    }
    wall->moveCounters = toClear;
  }
  // The player reaches the wall's trigger.
  void Reach() {
    auto* capsule = player->gameObject().GetComponent<engine::Collider>();
    if (!capsule) capsule = player->gameObject().AddComponent<engine::SphereCollider>();
    player->gameObject().SetTag("Player");
    wall->OnTriggerEnter(*capsule);
  }
  game::PlayerController* player = nullptr;
  engine::GameObject* root = nullptr;
  DrillWallController* wall = nullptr;
  std::vector<std::vector<DrillWallPart*>> layersParts;
};

TEST(DrillWallPart, BreaksOnTheHitThatTakesItsLastOneAndNeverFromZeroOrBelow) {
  struct Case {
    int destroyCount;
    // The loop below stops at the first hit after which the tag is "Untagged", so brokeAt stays 0
    // for starting counts of 0 and -2.
    int breaksAtHit;  // 0: never within five hits
  };
  for (const Case& c : {Case{2, 2}, Case{1, 1}, Case{3, 3}, Case{0, 0}, Case{-2, 0}}) {
    SCOPED_TRACE(c.destroyCount);
    WeaponsScene s;
    Wall w(s, {1}, 1, c.destroyCount);
    s.Step();
    DrillWallPart* part = w.layersParts[0][0];
    int brokeAt = 0;
    for (int hit = 1; hit <= 5 && brokeAt == 0; ++hit) {
      part->Damage();
      if (part->gameObject().CompareTag("Untagged")) brokeAt = hit;
    }
    EXPECT_EQ(brokeAt, c.breaksAtHit);
  }
}

TEST(DrillWallPart, ABrokenPartDropsOutOfItsLayerAsAnObstacleAndGoesHalfASecondLater) {
  WeaponsScene s;
  Wall w(s, {1}, 2);
  s.Step();
  DrillWallPart* part = w.layersParts[0][0];
  engine::GameObject* object = &part->gameObject();
  // Kept so the change of parent can be shown to leave the world position alone.
  const Vec3 before = object->transform().position();
  part->Kill();
  EXPECT_EQ(object->transform().parent(), &w.root->transform()) << "out of its layer, still in the wall";
  EXPECT_EQ(object->transform().position(), before);
  EXPECT_TRUE(object->CompareTag("Untagged"));
  EXPECT_EQ(object->layer(), engine::Layers::NameToLayer("Obstacle"));
  auto* body = object->GetComponent<engine::Rigidbody>();
  EXPECT_FALSE(body->isKinematic());
  EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::None);
  auto* cleaner = object->GetComponent<game::Cleaner>();
  ASSERT_NE(cleaner, nullptr);
  // Both ends of the range are 0.5, so the delay is fixed and the waits below can bracket it:
  // still there after 0.4 seconds, gone after 0.2 more.
  EXPECT_EQ(cleaner->cleanTime, glm::vec2(0.5f, 0.5f));
  s.Step();
  EXPECT_LT(body->velocity().z, -0.5f) << "it drops back towards the player";
  // The Ref reads as null once the object is destroyed; the raw pointer must not be used after
  // that.
  engine::Ref<engine::GameObject> ref(object);
  s.Wait(0.4f);
  EXPECT_TRUE(ref.get());
  s.Wait(0.2f);
  EXPECT_FALSE(ref.get());
}

TEST(DrillWall, ThePlayerRunsOnOnlyOnceEveryCountedLayerHasLostEnough) {
  WeaponsScene s;
  // Layer 0 must lose 3 of its 4 parts and layer 1 must lose 2.
  Wall w(s, {3, 2}, 4);
  s.Step();
  w.Reach();
  EXPECT_FALSE(w.player->canMove);
  // Four from the first layer and one from the second: the second still holds.
  for (int i = 0; i < 4; ++i) w.layersParts[0][static_cast<size_t>(i)]->Kill();
  w.layersParts[1][0]->Kill();
  // Five parts are gone, as many as 3 + 2, yet the wall holds: the extra one from layer 0 does not
  // count towards layer 1, which still needs one.
  EXPECT_FALSE(w.player->canMove);
  EXPECT_EQ(w.wall->partsCounter(), 1);
  w.layersParts[1][1]->Kill();
  EXPECT_TRUE(w.player->canMove);
  EXPECT_EQ(w.wall->partsCounter(), 0);
  // Reaching it again once open stops nothing.
  w.Reach();
  EXPECT_TRUE(w.player->canMove);
}

TEST(DrillWall, UncountedPartsNeverReleaseThePlayer) {
  WeaponsScene s;
  Wall w(s, {1}, 1);
  engine::GameObject* other = s.world().CreateObject("Other", &w.root->transform());
  auto* loose = s.world().CreateObject("Part", &other->transform())->AddComponent<DrillWallPart>();
  // An index of -1 belongs to no counted layer, so breaking this part must not lower layer 0's
  // count.
  loose->index = -1;
  s.Step();
  w.Reach();
  loose->Kill();
  // Numbers outside moveCounters must be ignored, not used as an index. Layer 0 still has its one
  // part, so the player stays held.
  w.wall->EvaluateMoveCounter(-1);
  w.wall->EvaluateMoveCounter(7);  // no such layer
  EXPECT_FALSE(w.player->canMove);
}

TEST(DrillWall, AWallThatCouldNeverOpenIsReportedAndLetsThePlayerThrough) {
  struct Case {
    const char* name;
    std::vector<int> toClear;
    int parts;
    const char* logged;
  };
  for (const Case& c : {Case{"no layers", {}, 0, "no counted layers"}, Case{"no parts", {2}, 0, "has no parts"}}) {
    SCOPED_TRACE(c.name);
    WeaponsScene s;
    // Must exist before the wall's first Step, or the report would be missed.
    engine::log::Capture log;
    Wall w(s, c.toClear, c.parts);
    s.Step();
    EXPECT_TRUE(log.Contains(c.logged)) << ::testing::PrintToString(log.Lines());
    w.Reach();
    EXPECT_TRUE(w.player->canMove);
  }
  // A counter beyond the layer's parts is brought within them.
  WeaponsScene s;
  engine::log::Capture log;
  // Nine of two parts could never be reached, so the count is brought down to 2 and breaking both
  // parts opens the wall.
  Wall w(s, {9}, 2);
  s.Step();
  EXPECT_TRUE(log.Contains("needs 9 of its 2 parts")) << ::testing::PrintToString(log.Lines());
  w.Reach();
  w.layersParts[0][0]->Kill();
  w.layersParts[0][1]->Kill();
  EXPECT_TRUE(w.player->canMove);
}

// The grid the editing tool lays: parts 0.1 apart, layers stacked along z.
TEST(DrillWall, GeneratingLaysTheGridRoundTheWallsMiddleAndCollectingNumbersIt) {
  struct Case {
    int columns, rows;
    float left, right;
  };
  // Both widths start two columns left of the middle, as half of 5 and half of 4 are both 2 in
  // whole numbers. Five columns end at 0.2, and four end at 0.1, so an even grid sits half a
  // column to the left.
  for (const Case& c : {Case{5, 2, -0.2f, 0.2f}, Case{4, 2, -0.2f, 0.1f}}) {
    SCOPED_TRACE(c.columns);
    WeaponsScene s;
    engine::LoadErrors errors;
    // The prefab's destroyCount of 9 differs from the 3 and 4 set per layer, so the later check
    // shows that the wall's values replace it.
    auto prefab = engine::Template::Parse(
        R"({"format": 1, "root": {"id": 1, "name": "Part", "tag": "DrillWall",
            "components": [{"type": "DrillWallPart", "fields": {"destroyCount": 9}}]}})",
        "part.json", "Assets/Test/Part", errors);
    ASSERT_TRUE(prefab) << ::testing::PrintToString(errors.Lines());
    Wall w(s, {1, 1}, 0);
    // Away from the origin, so the grid must follow the wall; the checks subtract this position
    // again.
    w.root->transform().SetPosition(Vec3(1, 0, 10));
    w.wall->wallSpawnPrefab = {"Assets/Test/Part", prefab};
    w.wall->spawnSize = {c.columns, c.rows};
    w.wall->wallDestroyCounts = {3, 4};
    engine::Editing::Scope editing;
    w.wall->generateWall = true;
    w.wall->setDrillWallParts = true;
    w.wall->OnValidate();
    s.Step();  // in a running world the grid follows at the end of the frame
    // The flag works as a button: it is cleared once the grid has been laid.
    EXPECT_FALSE(w.wall->generateWall);
    ASSERT_EQ(w.wall->drillWallParts.size(), 2u);
    for (int a = 0; a < 2; ++a) {
      SCOPED_TRACE(a);
      const std::vector<engine::Ref<DrillWallPart>>& parts = w.wall->drillWallParts[static_cast<size_t>(a)].parts;
      ASSERT_EQ(parts.size(), static_cast<size_t>(c.columns * c.rows));
      std::set<int> xs, ys;
      for (const auto& ref : parts) {
        const Vec3 at = ref->transform().position() - Vec3(1, 0, 10);
        // Whole tenths make the places exact set entries, so rounding noise cannot turn one column
        // into two.
        xs.insert(static_cast<int>(std::lround(at.x * 10)));
        ys.insert(static_cast<int>(std::lround(at.y * 10)));
        EXPECT_NEAR(at.z, 0.1f * static_cast<float>(a), 1e-4f);
        EXPECT_EQ(ref->index, a);
        EXPECT_EQ(ref->destroyCount, a == 0 ? 3 : 4);
      }
      EXPECT_EQ(*xs.begin(), std::lround(c.left * 10));
      EXPECT_EQ(*xs.rbegin(), std::lround(c.right * 10));
      // Rows start at the wall's own height and go up; they are not centred as the columns are.
      EXPECT_EQ(ys, (std::set<int>{0, 1}));
    }
    // Clearing takes every part away again.
    w.wall->clearWall = true;
    w.wall->OnValidate();
    s.Step();
    EXPECT_EQ(w.wall->wallSpawnTargets[0]->childCount(), 0u);
  }
}

// The drill on the physics: a part in its trigger is hit once per step of
// contact, and limbs it touches are twisted about the track's axis.
TEST(Drill, APartInTheDrillsReachBreaksOnItsSecondStepOfContact) {
  WeaponsScene s;
  Wall w(s, {1}, 1);
  DrillWallPart* part = w.layersParts[0][0];
  part->gameObject().AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.1f));
  {
    engine::World::Construction construction(s.world());
    engine::GameObject* drill = s.world().CreateObject("Drill");
    // The 0.5 box round this point already overlaps the 0.1 part at the origin, so contact does
    // not depend on any movement.
    drill->transform().SetPosition(Vec3(0, 0, 0.02f));
    drill->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* reach = drill->AddComponent<engine::BoxCollider>();
    reach->SetSize(Vec3(0.5f));
    reach->SetIsTrigger(true);
    drill->AddComponent<game::WeaponDrillController>();
  }
  int steps = 0;
  // The limit of six ends the loop if the part never breaks.
  while (steps < 6 && part->gameObject().CompareTag("DrillWall")) {
    s.Step();
    ++steps;
  }
  EXPECT_TRUE(part->gameObject().CompareTag("Untagged"));
  // The part takes the default two hits, so two steps means one hit per step, with none lost at
  // the start.
  EXPECT_EQ(steps, 2);
}

TEST(Drill, LimbsItTouchesAreTwistedAboutTheTrackAndGoneOnesAreSkipped) {
  WeaponsScene s;
  EnemyController* enemy = s.MakeEnemy(Vec3(0, 2, 5));
  engine::Rigidbody* hips = WeaponsScene::Hips(enemy);
  game::WeaponDrillController* drill = nullptr;
  {
    engine::World::Construction construction(s.world());
    drill = s.world().CreateObject("Drill")->AddComponent<game::WeaponDrillController>();
    // VelocityChange ignores mass, so the expected spin does not depend on how heavy the hips are.
    drill->forceMode = engine::ForceMode::VelocityChange;
    drill->angularSpeed = 0.01f;
  }
  s.Step();
  // Filled in by hand instead of through contact, so the Step below tests only the twisting.
  drill->connectedBodies.emplace_back(hips);
  // An empty entry must be passed over without stopping the work on the others.
  drill->connectedBodies.emplace_back(nullptr);  // a limb gone since
  s.Step();
  const Vec3 spin = hips->angularVelocity();
  // One Step gives one push of angularSpeed times kRadiansToDegrees about z, the track's axis; x
  // stays near zero.
  EXPECT_NEAR(spin.z, 0.01f * game::WeaponDrillController::kRadiansToDegrees, 0.02f);
  EXPECT_NEAR(spin.x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace weapons_test
