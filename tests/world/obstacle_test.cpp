// Obstacles that break, on the shipped templates where the wiring matters and
// on small built ones for the rules: glass panes, crumbling pieces, walls that
// break only when the tester switch lets them, crates, spikes, ceilings and
// towers.
#include "engine/physics/fixed_joint.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/world/car_animation_system.h"
#include "game/world/ceiling_controller.h"
#include "game/world/crate_controller.h"
#include "game/world/glass_controller.h"
#include "game/world/shatter_controller.h"
#include "game/world/slow_destruction.h"
#include "game/world/spike_controller.h"
#include "game/world/spring_controller.h"
#include "game/world/tower_controller.h"
#include "game/world/trigger_logic.h"
#include "game/world/wall_controller.h"
#include "game/world/wall_destruction_controller.h"
#include "world_scene.h"

#include <fstream>
#include <iterator>
#include <map>

namespace world_test {
namespace {

using engine::RigidbodyConstraints;
using game::PlayCounter;

// Gravity is the opposite of kinematic, so a dynamic body falls from its first step unless the
// caller turns gravity off again. Without a layer name the object stays on its default layer.
engine::GameObject* Body(engine::World& world, const char* name, const char* tag, const Vec3& at, bool kinematic,
                         const char* layer = nullptr) {
  engine::GameObject* o = world.CreateObject(name);
  o->SetTag(tag);
  if (layer) o->SetLayer(engine::Layers::NameToLayer(layer));
  o->transform().SetPosition(at);
  auto* body = o->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(kinematic);
  body->SetUseGravity(!kinematic);
  o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.3f));
  return o;
}

TEST(Glass, TheShippedPaneBreaksIntoFallingShardsWithItsBurstWhenThePoleEntersIt) {
  WorldScene scene;
  engine::GameObject* pane = scene.Place("GlassPane", Vec3(0, 0, 5));
  scene.Step();
  engine::GameObject* shards = WorldScene::Find(pane, "Shattered");
  // The shards are authored inactive under the pane; breaking shows them and hides the whole pane.
  ASSERT_TRUE(shards && !shards->activeSelf());
  scene.Poke(Vec3(0.5f, 1.2f, 5));
  EXPECT_EQ(PlayCounter::ValueOf("glass.broken"), 1);
  EXPECT_FALSE(WorldScene::Find(pane, "Pane")->activeSelf());
  ASSERT_TRUE(shards->activeSelf());
  EXPECT_FALSE(pane->GetComponent<game::GlassController>()) << "a broken pane never reacts again";
  EXPECT_FALSE(pane->GetComponent<engine::Collider>()->enabled()) << "the pieces are not tested against the pane";
  engine::GameObject* top = WorldScene::Find(shards, "Shard4_5");
  ASSERT_TRUE(top);
  const float before = top->transform().position().y;
  scene.StepSeconds(0.4f);
  // At Earth gravity 0.4 s of free fall covers about 0.8 m, so asking for 0.3 m leaves room for
  // contact with other shards.
  EXPECT_LT(top->transform().position().y, before - 0.3f) << "glass pieces fall at once by default";
  EXPECT_FALSE(top->GetComponent<game::SlowDestruction>());
  // The same poke again must leave the counter at 1, since neither the component nor an enabled
  // collider is left to answer it.
  scene.Poke(Vec3(0.5f, 1.2f, 5));
  EXPECT_EQ(PlayCounter::ValueOf("glass.broken"), 1);
}

// Three things have to hold together: an accepted tag, a rigidbody on the collider, and a layer
// that meets the obstacles. The refused cases each fail at least one of them.
TEST(Glass, OnlyABodyTaggedUntaggedOrWeaponBreaksAPane) {
  struct Case {
    const char* tag;
    bool body;
    const char* layer;
    bool breaks;
  } const cases[] = {
      {"Weapon", true, nullptr, true},
      {"Untagged", true, nullptr, true},
      {"EnemyLimb", true, nullptr, false},
      {"Player", true, nullptr, false},
      {"Untagged", false, nullptr, false},  // a collider without a body
      // An enemy's waiting sphere: its body is untagged, but it lies on a layer
      // that does not meet the obstacles, so a pane near an enemy stands.
      {"Untagged", true, "EnemyTrigger", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.body ? " body" : " static") + (c.layer ? std::string(" on ") + c.layer : ""));
    // A new scene for each case, because a pane that broke in one would be of no use to the next.
    WorldScene scene;
    engine::GameObject* pane = scene.Place("GlassPane");
    // Starts 20 up, clear of the pane, so that the later move is a real entry and not an overlap
    // present from the start.
    engine::GameObject* poker = Body(scene.world(), "Poker", c.tag, Vec3(0, 20, 0), true, c.layer);
    // Takes away only the body and leaves the collider and its tag, so this case differs from the
    // second one in nothing else.
    if (!c.body) scene.world().DestroyImmediate(poker->GetComponent<engine::Rigidbody>());
    scene.Step();
    poker->transform().SetPosition(Vec3(0, 1.5f, 0));
    scene.Step(3);
    EXPECT_EQ(WorldScene::Find(pane, "Shattered")->activeSelf(), c.breaks);
  }
}

TEST(SlowDestruction, AWallPieceHangsFrozenAndFallsAtTheFourthHitAfterItsGrace) {
  WorldScene scene;
  engine::GameObject* piece = nullptr;
  engine::Rigidbody* body = nullptr;
  game::SlowDestruction* slow = nullptr;
  {
    // As authored: the type is set before the piece is woken.
    engine::World::Construction build(scene.world());
    piece = scene.world().CreateObject("Brick");
    piece->transform().SetPosition(Vec3(0, 2, 0));
    body = piece->AddComponent<engine::Rigidbody>();
    piece->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.5f));
    slow = piece->AddComponent<game::SlowDestruction>();
    slow->type = game::SlowDestruction::Type::Wall;
  }
  // Already frozen when the construction scope closes, with no step in between, so the piece never
  // gets a chance to sag.
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
  scene.Poke(Vec3(0, 2, 0));  // within the first 0.7 s: not counted
  EXPECT_FLOAT_EQ(slow->iterator(), 3.0f);
  // Comes on top of the time the first poke took, so the next hit is surely past the grace.
  scene.StepSeconds(0.7f);
  // Each counted hit takes one off, so 3 goes to 2, 1 and 0 while the piece still hangs. Reaching
  // zero does not release it; the next hit does.
  for (int hit = 1; hit <= 3; ++hit) {
    scene.Poke(Vec3(0, 2, 0));
    EXPECT_FLOAT_EQ(slow->iterator(), 3.0f - static_cast<float>(hit));
    EXPECT_NEAR(piece->transform().position().y, 2.0f, 1e-3f) << "held after hit " << hit;
  }
  // This hit finds the count at zero: the constraints are lifted and the component removes itself,
  // leaving an ordinary falling body.
  scene.Poke(Vec3(0, 2, 0));
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_EQ(PlayCounter::ValueOf("wall.crumbled"), 1);
  scene.StepSeconds(0.5f);
  // Half a second of free fall is about 1.2 m at Earth gravity, so a released piece is well below
  // 1.5 by now.
  EXPECT_LT(piece->transform().position().y, 1.5f);
  EXPECT_FALSE(piece->GetComponent<game::SlowDestruction>());
}

TEST(SlowDestruction, GlassPiecesCrumbleSlowlyOnlyWhileTheTesterSwitchIsOn) {
  for (bool slowGlass : {false, true}) {
    SCOPED_TRACE(slowGlass ? "destroyGlassSlow on" : "off");
    WorldScene scene;
    // Set before the pane is placed and broken, so the shards find the switch in its final state
    // when they appear.
    game::BruskPanelController::destroyGlassSlow = slowGlass;
    engine::GameObject* pane = scene.Place("GlassPane");
    scene.Poke(Vec3(0, 1.5f, 0));
    engine::GameObject* shard = WorldScene::Find(pane, "Shattered/Shard2_2");
    ASSERT_TRUE(shard);
    // With the switch on, a shard hangs frozen and keeps its SlowDestruction to count hits. With
    // it off, the same shard is free at once and the component is gone.
    EXPECT_EQ(shard->GetComponent<engine::Rigidbody>()->constraints(),
              slowGlass ? RigidbodyConstraints::FreezeAll : RigidbodyConstraints::None);
    EXPECT_EQ(shard->GetComponent<game::SlowDestruction>() != nullptr, slowGlass);
  }
}

TEST(WallDestruction, AWallBreaksOnlyWhileTheTesterSwitchLetsWallsBreak) {
  for (bool canBreak : {false, true}) {
    SCOPED_TRACE(canBreak ? "canDestroyWall on" : "off");
    WorldScene scene;
    game::BruskPanelController::canDestroyWall = canBreak;
    // Opened before the wall is placed, so anything logged from its waking onwards is caught too.
    engine::log::Capture log;
    engine::GameObject* wall = scene.Place("SideWall", Vec3(2, 0, 0));
    scene.Step();
    engine::GameObject* solid = WorldScene::Find(wall, "Wall");
    // Poked three times so that the refusal with the switch off is shown to last, and a wall that
    // has already broken is shown to stay broken.
    for (int i = 0; i < 3; ++i) scene.Poke(Vec3(2, 1.2f, 0));
    EXPECT_EQ(WorldScene::Find(wall, "Bricks")->activeSelf(), canBreak);
    // Breaking switches off the renderer and the collider one by one rather than the object, so
    // both have to be checked.
    EXPECT_EQ(solid->GetComponent<engine::MeshRenderer>()->enabled(), !canBreak);
    EXPECT_EQ(solid->GetComponent<engine::BoxCollider>()->enabled(), !canBreak);
    EXPECT_TRUE(solid->activeSelf()) << "the wall's object stays, only hidden";
    // The log line belongs to the break itself: a poke that the switch refuses must not write it.
    EXPECT_EQ(log.Contains("Trigger"), canBreak);
  }
}

TEST(Shatter, FromCodeOnlyTheBoundCallBreaksItAndMissingPiecesAreReportedNotFatal) {
  WorldScene scene;
  engine::GameObject* pieces = nullptr;
  engine::GameObject* obstacle = nullptr;
  game::ShatterController* shatter = nullptr;
  {
    engine::World::Construction build(scene.world());
    // The pieces stand beside the obstacle and not under it, so they stay visible when the
    // obstacle is switched off.
    pieces = scene.world().CreateObject("Pieces");
    pieces->SetActive(false);
    obstacle = scene.world().CreateObject("Obstacle");
    obstacle->transform().SetPosition(Vec3(0, 1, 0));
    obstacle->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.0f));
    shatter = obstacle->AddComponent<game::ShatterController>();
    shatter->shatteredObject = pieces;
    // Set inside the construction scope, before the component wakes. With it on, touch is ignored
    // and only a call to Shatter breaks the obstacle.
    shatter->shatterFromCode = true;
  }
  scene.Poke(Vec3(0, 1, 0));
  EXPECT_TRUE(obstacle->activeSelf());
  shatter->Shatter();
  EXPECT_FALSE(obstacle->activeSelf());
  EXPECT_TRUE(pieces->activeSelf());

  engine::log::Capture log;
  engine::GameObject* bare = scene.world().CreateObject("Bare");
  bare->transform().SetPosition(Vec3(3, 1, 0));
  bare->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.0f));
  // Added outside a construction scope, so it wakes right here with no pieces assigned; the report
  // is expected in the log without a step.
  bare->AddComponent<game::ShatterController>();
  EXPECT_TRUE(log.Contains("ShatterController on 'Bare': no shatteredObject")) << ::testing::PrintToString(log.Lines());
  // shatterFromCode was left at its default here, so touch is enough to break this one.
  scene.Poke(Vec3(3, 1, 0));
  EXPECT_FALSE(bare->activeSelf()) << "it still goes, so the way stays open";
}

TEST(Crate, ItsPiecesMoveOutOfTheCrateAndOutliveIt) {
  WorldScene scene;
  engine::GameObject* crate = scene.Place("Crate", Vec3(0, 0, 3));
  scene.StepSeconds(0.5f);  // settled on the floor
  engine::GameObject* box = WorldScene::Find(crate, "Box");
  // The pieces start inside the box that gets switched off. They have to be moved out, or they
  // would be hidden along with it.
  engine::GameObject* pieces = WorldScene::Find(box, "Pieces");
  ASSERT_TRUE(pieces);
  const Vec3 where = pieces->transform().position();
  // Aimed at where the box is now, since it may have shifted while settling.
  scene.Poke(box->transform().position());
  EXPECT_EQ(PlayCounter::ValueOf("crate.broken"), 1);
  EXPECT_FALSE(box->activeSelf());
  // The new parent is the crate's root, which stays active; that is what makes the pieces active
  // in the hierarchy.
  EXPECT_EQ(pieces->transform().parent(), &crate->transform());
  EXPECT_TRUE(pieces->activeInHierarchy());
  EXPECT_LT(glm::length(pieces->transform().position() - where), 1e-3f) << "moved keeping its place";
}

TEST(Spike, TwoLimbsInOneStepOnlyTheFirstIsImpaled) {
  WorldScene scene;
  engine::GameObject* strip = scene.Place("Spikes", Vec3(0, 0, 0));
  // Created dynamic, as a joint needs a body it can hold, but with gravity turned off below so
  // that both limbs wait at height 20.
  engine::GameObject* a = Body(scene.world(), "LimbA", "EnemyLimb", Vec3(-0.5f, 20, 0), false);
  engine::GameObject* b = Body(scene.world(), "LimbB", "EnemyLimb", Vec3(0.5f, 20, 0), false);
  a->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
  b->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
  scene.Step();
  // Both limbs are moved before the next step, so they reach the strip in the same step and the
  // controller is told of two entries in a row.
  a->GetComponent<engine::Rigidbody>()->SetPosition(Vec3(-0.5f, 0.4f, 0));
  b->GetComponent<engine::Rigidbody>()->SetPosition(Vec3(0.5f, 0.4f, 0));
  scene.Step(2);
  auto* joint = strip->GetComponent<engine::FixedJoint>();
  ASSERT_TRUE(joint->connectedBody());
  // The order of the two contacts is up to the physics engine, so either limb may win. What
  // matters is that the second does not replace the first on the single joint.
  EXPECT_TRUE(joint->connectedBody() == a->GetComponent<engine::Rigidbody>() ||
              joint->connectedBody() == b->GetComponent<engine::Rigidbody>());
  EXPECT_EQ(PlayCounter::ValueOf("spike.impaled"), 1);
  // The controller goes once it has caught a limb, so the strip catches nothing more.
  EXPECT_FALSE(strip->GetComponent<game::SpikeController>());
}

TEST(Ceiling, TheTesterSwitchChoosesTheGlassRoofOrTheSolidOne) {
  for (bool glassRoof : {false, true}) {
    WorldScene scene;
    // Has to be set before the ceiling is placed: no step follows, so the choice is made while the
    // ceiling wakes.
    game::BruskPanelController::roofIsGlass = glassRoof;
    engine::GameObject* ceiling = scene.Place("Ceiling");
    EXPECT_EQ(WorldScene::Find(ceiling, "Roof")->activeSelf(), !glassRoof);
    EXPECT_EQ(WorldScene::Find(ceiling, "GlassRoof")->activeSelf(), glassRoof);
  }
}

TEST(Tower, ItsBlocksSleepUntilTheyAreKnocked) {
  WorldScene scene;
  engine::GameObject* tower = scene.Place("Tower", Vec3(2, 0, 0));
  scene.Step();
  std::vector<engine::Rigidbody*> blocks;
  // The children are listed from the bottom up, which is why the last block is taken as the top
  // one further down.
  for (size_t i = 0; i < tower->transform().childCount(); ++i)
    blocks.push_back(tower->transform().GetChild(i)->gameObject().GetComponent<engine::Rigidbody>());
  ASSERT_EQ(blocks.size(), 10u);
  // Time for the stack to come to rest. Blocks that kept jittering or slid apart would still be
  // awake after it.
  scene.StepSeconds(3.0f);
  for (engine::Rigidbody* block : blocks) EXPECT_TRUE(block->IsSleeping()) << block->gameObject().name();
  // Sleeping alone would also be true of a tower that had collapsed and settled, so the height of
  // the top block is checked as well.
  const Vec3 top = blocks.back()->position();
  EXPECT_NEAR(top.y, 2.25f, 0.02f) << "the stack stands where it was authored";
}

}  // namespace
}  // namespace world_test

namespace world_test {
namespace {

// The shipped zone-1 levels between them meet every kind of obstacle, and the
// main scene says which tags break glass and wall pieces.
TEST(ShippedWorld, TheZoneOneLevelsMeetEveryObstacleAndTheMainSceneListsTheBreakingTags) {
  WorldScene scene;
  // Totals over all five levels; a single level need not hold every kind.
  std::map<std::string, int> kinds;
  for (int n = 1; n <= 5; ++n) {
    auto level = engine::Resources::Load<engine::Template>("Assets/Levels/Level " + std::to_string(n));
    ASSERT_TRUE(level) << n;
    engine::GameObject* root = level->Instantiate(scene.world());
    int here = 0;
    // Adds to the total of the kind and to the count of the level. It makes an entry even when
    // nothing was found, so a missing kind stays in the map with zero.
    auto count = [&](const char* kind, size_t found) {
      kinds[kind] += static_cast<int>(found);
      here += static_cast<int>(found);
    };
    count("glass pane", root->GetComponentsInChildren<game::GlassController>(true).size());
    count("crumbling wall", root->GetComponentsInChildren<game::ShatterController>(true).size());
    count("tester wall", root->GetComponentsInChildren<game::WallDestructionController>(true).size());
    count("crate", root->GetComponentsInChildren<game::CrateController>(true).size());
    count("spikes", root->GetComponentsInChildren<game::SpikeController>(true).size());
    count("ceiling", root->GetComponentsInChildren<game::Ceiling_Controller>(true).size());
    count("tower", root->GetComponentsInChildren<game::TowerController>(true).size());
    count("button", root->GetComponentsInChildren<game::TriggerLogic>(true).size());
    count("tipping wall", root->GetComponentsInChildren<game::WallController>(true).size());
    count("spring", root->GetComponentsInChildren<game::SpringController>(true).size());
    count("traffic", root->GetComponentsInChildren<game::CarAnimationSystem>(true).size());
    EXPECT_GE(here, 4) << "Level " << n << " has a few obstacles";
    // Removed at once, so only one level is in the world at a time.
    scene.world().DestroyImmediate(root);
  }
  // This is the check that fails when no level holds a kind. The size after it only confirms that
  // eleven kinds were counted, since zero counts have entries too; a new kind of obstacle needs
  // its own count line and a higher number there.
  for (const auto& [kind, found] : kinds) EXPECT_GT(found, 0) << kind;
  EXPECT_EQ(kinds.size(), 11u);

  // Read as plain text, not loaded as a scene. If the file cannot be opened the text is empty and
  // every search below fails.
  std::ifstream file(PELLOMAR_SOURCE_DIR "/assets/Scenes/Main.json");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Only the presence of the quoted field names is checked, not the tags listed under them.
  for (const char* list : {"\"glassDestructionTags\"", "\"wallDestructionTags\"", "\"obstacleDestructionTags\""})
    EXPECT_NE(text.find(list), std::string::npos) << list;
}

}  // namespace
}  // namespace world_test
