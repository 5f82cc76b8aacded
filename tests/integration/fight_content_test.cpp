// The fight as the shipped content plays it: the main scene with its player
// rig and gameplay manager, the enemy templates and the seven levels, each
// loaded the way the game loads them. One case per behaviour that a played
// game reaches only when the content is wired for it.
#include "engine/app/headless_driver.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/tags.h"
#include "engine/ui/button.h"
#include "game/app/game_app.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/enemy_ik_controller.h"
#include "game/player/player_controller.h"
#include "game/player/player_ik_controller.h"
#include "game/report/play_counter.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/weapons/tip_controller.h"
#include "game/weapons/weapon_collision.h"
#include "game/world/coin_collider.h"
#include "services/scoped_services.h"
#include "services/services.h"
#include "shipped_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace integration_test {
namespace {

using game::PlayCounter;

// Gives a case the loaded main scene with one frame played and the counters at zero, and closes
// the session afterwards. player() and manager() dereference without a check, so they may be used
// once loaded() is known to be true.
class ShippedFight {
 public:
  ShippedFight() {
    folder_ = OpenShippedSession("pellomar-fight");
    // gtest's ASSERT macros cannot be used in a constructor, so a failed load is kept in loaded_
    // and loadErrors_ for the test body to report.
    std::ostringstream err;
    loaded_ = game::GameApp::LoadMainScene(driver_.world(), err);
    loadErrors_ = err.str();
    if (loaded_) driver_.Step();
    // Comes after the first frame, so that nothing counted during loading adds to the exact totals
    // the cases expect.
    PlayCounter::ResetAll();
  }
  ~ShippedFight() {
    // The enemy material is one shared object that the push power-up changes, so it is set again
    // here even if a case stopped halfway. The null check covers a scene that failed to load.
    if (game::PlayerController* player = game::PlayerController::Main()) player->SetEnemyPhysicMaterial(true);
    CloseShippedSession(driver_, folder_);
  }
  bool loaded() const { return loaded_; }
  const std::string& loadErrors() const { return loadErrors_; }
  engine::World& world() { return driver_.world(); }
  engine::HeadlessDriver& driver() { return driver_; }
  game::PlayerController& player() { return *game::PlayerController::Main(); }
  game::GameplayManager& manager() { return *game::GameplayManager::Main(); }

  // A copy of a shipped template, placed well away from the level's track.
  engine::GameObject* Place(const std::string& resource, engine::Vec3 at = engine::Vec3(40.0f, 0.0f, 0.0f)) {
    // A resource that does not load gives null instead of a test failure, so the calling case can
    // assert with its own message.
    auto templ = engine::Resources::Load<engine::Template>(resource);
    return templ ? templ->Instantiate(world(), at, engine::kIdentity) : nullptr;
  }
  // Null means either that the template did not load or that its root has no EnemyController.
  // Repeated calls with the default position put enemies on the same spot; the cases that place
  // several do so without playing a frame in between.
  game::EnemyController* PlaceEnemy(const std::string& name, engine::Vec3 at = engine::Vec3(40.0f, 0.0f, 0.0f)) {
    engine::GameObject* enemy = Place("Assets/Prefabs/Enemies/" + name, at);
    return enemy ? enemy->GetComponent<game::EnemyController>() : nullptr;
  }

 private:
  std::filesystem::path folder_;
  engine::HeadlessDriver driver_{1, 540, 960};
  bool loaded_ = false;
  std::string loadErrors_;
};

// Depth-first search that includes the root itself. If several nodes share the name, the first in
// child order wins; null if there is none.
engine::Transform* Descendant(engine::Transform& root, const std::string& name) {
  if (root.gameObject().name() == name) return &root;
  for (size_t i = 0; i < root.childCount(); ++i)
    if (engine::Transform* found = Descendant(*root.GetChild(i), name)) return found;
  return nullptr;
}

// Walks up the parent chain. A node counts as being under itself, and a null node gives false.
bool IsUnder(const engine::Transform* node, const engine::Transform* ancestor) {
  for (; node; node = node->parent())
    if (node == ancestor) return true;
  return false;
}

// at() throws if the enemy has fewer limbs than the index needs, while a limb without a body comes
// back as null for the caller to check.
engine::Rigidbody* Limb(game::EnemyController& enemy, game::EnemyController::LimbIndex index) {
  return enemy.limbs.at(static_cast<size_t>(index)).ragdoll.get();
}

// A level file with every placed template written out in full, as the game sees it.
nlohmann::json LevelJson(const std::string& name) {
  engine::LoadErrors errors;
  auto level = engine::Template::LoadFile(
      std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets" / (name + ".json"), errors);
  // A default json is null, and contains() on it is false, so a level that fails to load, or has
  // more or less than one root, is caught by the caller's check for "root".
  if (!level || level->roots().size() != 1) return nlohmann::json();
  engine::TemplateWriter::Ids ids(level->ids().begin(), level->ids().end());
  return nlohmann::json::parse(engine::TemplateWriter::WriteTemplate(*level->roots().front(), ids).dump());
}

// Visits a node before its children. The contains() check is required, because operator[] on a
// const json must not be used with a missing key.
void Walk(const nlohmann::json& node, const std::function<void(const nlohmann::json&)>& visit) {
  visit(node);
  if (node.contains("children"))
    for (const nlohmann::json& c : node["children"]) Walk(c, visit);
}

// Returns the fields of the first component of that type, or null if there is no such component or
// it has no fields. The pointer leads into `node`, so the level json must outlive it.
const nlohmann::json* Fields(const nlohmann::json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (const nlohmann::json& c : node["components"])
    if (c.value("type", "") == type) return c.contains("fields") ? &c["fields"] : nullptr;
  return nullptr;
}

// Paths below the assets folder, without the extension. The "Levels/" prefix also serves to tell
// the zone levels from the tutorials when throwers are counted.
const char* const kLevels[] = {"TutorialLevels/Tutorial 1", "TutorialLevels/Tutorial 2", "Levels/Level 1",
                               "Levels/Level 2",            "Levels/Level 3",            "Levels/Level 4",
                               "Levels/Level 5"};
// File names that PlaceEnemy completes with the enemy folder.
const char* const kEnemyTemplates[] = {"Enemy", "EnemyRunner", "EnemyThrower", "EnemyRobot"};

// The name becomes the gtest name unchanged, so it may hold just letters, digits and underscores
// and must be unique. The check returns void, which the ASSERT macros need.
struct FightCase {
  const char* name;
  std::function<void(ShippedFight&)> check;
};

// Calls the pole's contact handler by hand on a limb made for the purpose, first with the weapon
// turning and then with the runner moving but the weapon still. The first must shove the limb, the
// second must not.
void PoleShovesALimbItSwingsThrough(ShippedFight& s) {
  engine::GameObject* pole = s.world().Find("Player/Weapon/Pole/Main");
  ASSERT_NE(pole, nullptr);
  auto* contact = pole->GetComponent<game::WeaponCollision>();
  ASSERT_NE(contact, nullptr);
  engine::Rigidbody* weapon = s.player().weaponBody.get();
  ASSERT_NE(weapon, nullptr);

  engine::GameObject* limb = s.world().CreateObject("Limb");
  limb->SetTag("EnemyLimb");
  // Three units out along the weapon's own z axis, because the sideways speed of the pole grows
  // with the distance from the pivot.
  limb->transform().SetPosition(weapon->transform().TransformPoint(engine::Vec3(0.0f, 0.0f, 3.0f)));
  auto* limbBody = limb->AddComponent<engine::Rigidbody>();
  // Without gravity the limb gains no falling speed that could pass for a shove.
  limbBody->SetUseGravity(false);
  auto* limbCollider = limb->AddComponent<engine::SphereCollider>();
  s.driver().Step();
  // The steered weapon turns about its pivot; the pole under it sweeps the limb sideways.
  weapon->MoveRotation(engine::Quat(engine::Vec3(0.0f, 0.05f, 0.0f)) * weapon->rotation());
  // The turn is carried out during this step, which gives the weapon its angular velocity. A turn
  // of 0.05 rad exceeds the 0.5 rad/s asked for below if the step is shorter than 0.1 s; at 0.5
  // rad/s a point 3 units out already moves at 1.5 units per second.
  s.driver().Step();
  // Checked first, so that a limb left at rest points to the contact handler and not to a weapon
  // that never turned.
  ASSERT_GT(glm::length(weapon->angularVelocity()), 0.5f);
  contact->OnTriggerStay(*limbCollider);
  EXPECT_GT(glm::length(limbBody->velocity()), 1.0f) << "the pole found no body to take its speed from";
  // At least one, not exactly one, since the frames played above may report the same overlap on
  // their own.
  EXPECT_GE(PlayCounter::ValueOf("weapon.shove"), 1);

  // Carried at a run with the pole held still (the charge run), it shoves
  // nothing: the enemies waiting there stay on course for the lance tip.
  engine::Rigidbody* runner = s.player().Rigidbody.get();
  ASSERT_NE(runner, nullptr);
  // Gives the runner forward speed over the next step, without a new turn of the weapon.
  runner->MovePosition(runner->position() + engine::Vec3(0.0f, 0.0f, 0.2f));
  s.driver().Step();
  // Clears the speed left from the first shove, which would otherwise be mistaken for a second
  // one.
  limbBody->SetVelocity(engine::Vec3(0.0f));
  contact->OnTriggerStay(*limbCollider);
  EXPECT_LT(glm::length(limbBody->velocity()), 0.5f) << "the runner's own speed knocked the limb away";
}

// Damage() is called directly, one call per contact, so the count does not depend on how the
// bodies happen to touch. The limit comes from the shipped gameplay manager.
void RobotLimbsBreakOffAfterTheAuthoredContacts(ShippedFight& s) {
  const int frames = s.manager().robotLimbThrowFrames;
  ASSERT_GT(frames, 0) << "robot limbs never break";
  EXPECT_LT(frames, 60) << "a limb must break well within a robot's damage time";
  game::EnemyController* robot = s.PlaceEnemy("EnemyRobot");
  ASSERT_NE(robot, nullptr);
  robot->deathTime = 100.0f;  // alive through every contact
  engine::Rigidbody* arm = Limb(*robot, game::EnemyController::LimbIndex::LeftArm);
  ASSERT_NE(arm, nullptr);
  auto* contact = arm->GetComponent<game::RagdollCollision>();
  ASSERT_NE(contact, nullptr);
  // Stops one contact short of the limit: with a limit of 10, nine calls must leave the counter at
  // 0 and the tenth must raise it to 1.
  for (int i = 0; i < frames - 1; ++i) contact->Damage();
  EXPECT_EQ(PlayCounter::ValueOf("robot.limbBroken"), 0);
  contact->Damage();
  // The break has to show in three places: the counter, the limb's own collision flag and the arm
  // value kept by the robot.
  EXPECT_EQ(PlayCounter::ValueOf("robot.limbBroken"), 1);
  EXPECT_FALSE(contact->canCollide);
  EXPECT_EQ(robot->robotLeftArm, 0);
}

// The second Kill() hits an enemy that is already dead and must not be counted again.
void KilledEnemiesAreCounted(ShippedFight& s) {
  game::EnemyController* enemy = s.PlaceEnemy("Enemy");
  ASSERT_NE(enemy, nullptr);
  enemy->Kill(false);
  enemy->Kill(false);
  EXPECT_EQ(PlayCounter::ValueOf("enemy.killed"), 1);
}

// Takes an enemy through pick-up, death and throw by direct calls, with no frame in between, then
// hands its limbs to a multiplier bar. Aim and flight play no part in the result.
void ThrownEnemiesScoreOnTheMultiplierBars(ShippedFight& s) {
  game::TipController* tip = s.player().tipController.get();
  ASSERT_NE(tip, nullptr);
  // Switched on by hand, so the case does not depend on whether the loaded scene starts with the
  // tip active.
  tip->gameObject().SetActive(true);
  game::EnemyController* enemy = s.PlaceEnemy("Enemy");
  ASSERT_NE(enemy, nullptr);
  tip->AddRagdoll(enemy);
  enemy->Kill(false);
  tip->StartThrow();
  tip->Throw();

  engine::GameObject* bar = s.Place("Assets/Prefabs/World/MultiplierBar", engine::Vec3(-40.0f, 0.0f, 0.0f));
  ASSERT_NE(bar, nullptr);
  auto* coinBar = bar->GetComponent<game::CoinCollider>();
  ASSERT_NE(coinBar, nullptr);
  coinBar->multiplierAmount = 2.5f;
  // The multiplier is static and may carry a value from earlier play, so it starts from 1 here.
  game::GameplayManager::coinMultiplier = 1.0f;
  // Any limb of the thrown figure landing on the bar scores, the hips and a forearm alike.
  for (auto index : {game::EnemyController::LimbIndex::Hips, game::EnemyController::LimbIndex::LeftForeArm}) {
    engine::Rigidbody* body = Limb(*enemy, index);
    ASSERT_NE(body, nullptr);
    // A hand-made landing that fills in just the body and its object.
    engine::Collision landing;
    landing.rigidbody = body;
    landing.gameObject = &body->gameObject();
    coinBar->OnCollisionEnter(landing);
  }
  // Two landings on a 2.5 bar leave the multiplier at 2.5; they neither add up nor multiply to
  // 6.25. The counter below still records both.
  EXPECT_FLOAT_EQ(game::GameplayManager::coinMultiplier, 2.5f);
  EXPECT_EQ(PlayCounter::ValueOf("multiplier.above1"), 2);

  // The pole meeting a thrown, coin-tagged figure does not pick it up as a coin.
  auto* pole = s.world().Find("Player/Weapon/Pole/Main")->GetComponent<game::WeaponCollision>();
  // The coin count is static, so it is compared with its value just before the contact and not
  // with 0.
  const int coins = game::GameplayManager::collectedCoin;
  pole->OnTriggerEnter(*Limb(*enemy, game::EnemyController::LimbIndex::Hips)->GetComponent<engine::Collider>());
  // Plays a frame so that a pick-up that takes effect late would still show in the two checks
  // below.
  s.driver().Step();
  EXPECT_EQ(game::GameplayManager::collectedCoin, coins);
  EXPECT_NE(Limb(*enemy, game::EnemyController::LimbIndex::LeftForeArm), nullptr);
}

// Follows one death from end to end: the thrower is activated, its box reaches the player, the
// defeat panel appears after its delay, and the revive button puts the player back to running.
void AThrownBoxKillsThePlayerAndTheReviveButtonStandsItUp(ShippedFight& s) {
  game::EnemyController* thrower = s.PlaceEnemy("EnemyThrower");
  ASSERT_NE(thrower, nullptr);
  s.driver().Step();
  engine::Rigidbody* box = thrower->throwObject.get();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->gameObject().CompareTag("EnemyWeapon"));
  EXPECT_EQ(box->gameObject().layer(), engine::Layers::NameToLayer("Weapon")) << "its owner is found on the parent";
  // The trigger call further down is made by hand and would work even if these layers ignored each
  // other, so the layer pair is checked separately.
  EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(box->gameObject().layer(), s.player().gameObject().layer()))
      << "the box cannot reach the player";

  s.manager().BeginGameplay();
  // The throw has to happen within this call: the counter and the box are checked without another
  // frame.
  thrower->Activate(s.player().Rigidbody.get());
  EXPECT_EQ(PlayCounter::ValueOf("enemy.throwAtPlayer"), 1);
  // A kinematic body is not moved by its velocity, so the box must have been released for the
  // throw to fly.
  EXPECT_FALSE(box->isKinematic());
  s.player().OnTriggerEnter(*box->GetComponent<engine::Collider>());
  EXPECT_TRUE(game::PlayerController::isDead);
  EXPECT_TRUE(thrower->isDead) << "the thrower dies with its throw";
  EXPECT_EQ(PlayCounter::ValueOf("player.death"), 1);

  // Waits for the delay set in the content plus a margin of 0.2 s, so that frame rounding cannot
  // end the wait just before the panel opens.
  s.driver().StepSeconds(s.manager().deathTimer + 0.2f);
  engine::GameObject* revive = s.world().Find("ReviveButton");
  ASSERT_NE(revive, nullptr) << "no revive offer on the defeat panel";
  auto* button = revive->GetComponent<engine::Button>();
  ASSERT_NE(button, nullptr);
  // Invoking an event without listeners would do nothing, so missing wiring is reported here and
  // not as a failed revive.
  ASSERT_FALSE(button->onClick.empty());
  // Goes through the button's own listeners instead of calling the revive directly, which puts the
  // scene's wiring to the test.
  button->onClick.Invoke();
  EXPECT_FALSE(game::PlayerController::isDead);
  EXPECT_TRUE(s.player().running);
  EXPECT_EQ(PlayCounter::ValueOf("player.revive"), 1);
}

// The push power-up changes the friction of one material object. Enemy colliders must therefore
// refer to that very object; a copy with equal values would not follow the change.
void EnemyBodiesShareThePlayersPhysicMaterial(ShippedFight& s) {
  const auto& shared = s.player().enemyPhysicMaterial.asset;
  ASSERT_NE(shared, nullptr) << "the push power-up has no material to make slippery";
  for (const char* name : kEnemyTemplates) {
    game::EnemyController* enemy = s.PlaceEnemy(name);
    ASSERT_NE(enemy, nullptr) << name;
    for (const game::EnemyController::Limb& limb : enemy->limbs) {
      // A limb without a body ends up as a null collider, so the next check fails with the enemy
      // and limb named.
      auto* collider = limb.ragdoll ? limb.ragdoll->GetComponent<engine::Collider>() : nullptr;
      ASSERT_NE(collider, nullptr) << name << " " << limb.name;
      EXPECT_EQ(collider->sharedMaterial(), shared) << name << " " << limb.name;
    }
  }
  // Placed before the power-up is set, so the change has to reach a body that already exists:
  // friction goes to 0 with Push and back to 1 with Null.
  game::EnemyController* enemy = s.PlaceEnemy("Enemy");
  const engine::Collider* hips = Limb(*enemy, game::EnemyController::LimbIndex::Hips)->GetComponent<engine::Collider>();
  s.player().SetPowerUp(game::PlayerController::PowerUpType::Push);
  EXPECT_FLOAT_EQ(hips->EffectiveMaterial().dynamicFriction, 0.0f);
  s.player().SetPowerUp(game::PlayerController::PowerUpType::Null);
  EXPECT_FLOAT_EQ(hips->EffectiveMaterial().dynamicFriction, 1.0f);
}

// Checks the player's grip in motion, by comparing bone and pivot positions after a few frames,
// and the enemies' grips by their wiring alone.
void FiguresHoldOnWithTheirHandReachRigs(ShippedFight& s) {
  engine::GameObject* figure = s.world().Find("Player/Figure");
  ASSERT_NE(figure, nullptr);
  auto* hand = figure->GetComponent<game::PlayerIKController>();
  ASSERT_NE(hand, nullptr);
  ASSERT_TRUE(hand->handPivot && hand->elbowPivot);
  EXPECT_TRUE(IsUnder(hand->handPivot.get(), &s.player().weaponBody->transform())) << "the grip is on the weapon";
  // After an animation pass the right hand is on the grip.
  s.driver().StepFrames(3);
  // Searched by name through the whole figure, so the depth of the hand in the skeleton does not
  // matter.
  engine::Transform* rightHand = Descendant(figure->transform(), "RightHand");
  ASSERT_NE(rightHand, nullptr);
  EXPECT_LT(glm::distance(rightHand->position(), hand->handPivot->position()), 0.05f);

  // The thrower's hands go with its box, by its carry and throw clips.
  for (const char* name : {"Enemy", "EnemyRunner", "EnemyRobot"}) {
    game::EnemyController* enemy = s.PlaceEnemy(name);
    ASSERT_NE(enemy, nullptr) << name;
    auto* grip = enemy->GetComponent<game::EnemyIKController>();
    ASSERT_NE(grip, nullptr) << name;
    // The pivot must belong to this very copy of the enemy; one elsewhere in the scene would pull
    // the hands away from the body.
    EXPECT_TRUE(grip->pivot && IsUnder(grip->pivot.get(), &enemy->transform())) << name;
  }
}

void EnemiesHaveShoesAndThingsToDrop(ShippedFight& s) {
  game::GameplayManager& m = s.manager();
  EXPECT_GT(m.dropTimeRange.x, 0.0f);
  // x is the lower and y the upper end of the range; equal ends are allowed and give a fixed time.
  EXPECT_LE(m.dropTimeRange.x, m.dropTimeRange.y);
  ASSERT_FALSE(m.dropPrefabs.empty());
  // The shoe joins the other drops because the same rule holds for it: it must load and carry a
  // body on its root.
  std::vector<std::string> drops{m.shoePrefab.path};
  for (const engine::TemplateRef& ref : m.dropPrefabs) drops.push_back(ref.path);
  for (const std::string& path : drops) {
    engine::GameObject* copy = s.Place(path, engine::Vec3(-40.0f, 2.0f, 0.0f));
    ASSERT_NE(copy, nullptr) << "'" << path << "' does not load";
    EXPECT_NE(copy->GetComponent<engine::Rigidbody>(), nullptr) << path << " gets its velocity from the enemy";
  }
  // The humanoids lose their shoes: four materials, and a foot under each leg body.
  for (const char* name : {"Enemy", "EnemyRunner", "EnemyThrower"}) {
    game::EnemyController* enemy = s.PlaceEnemy(name);
    ASSERT_NE(enemy, nullptr) << name;
    EXPECT_TRUE(enemy->canDropShoes) << name;
    ASSERT_TRUE(enemy->ragdollRenderer) << name;
    EXPECT_GE(enemy->ragdollRenderer->sharedMaterials().size(), 4u) << name;
    for (auto leg : {game::EnemyController::LimbIndex::LeftLeg, game::EnemyController::LimbIndex::RightLeg})
      EXPECT_GT(Limb(*enemy, leg)->transform().childCount(), 0u) << name;
  }
}

// Works on the level files instead of placed levels, so what is counted is the authored content
// before any level logic runs.
void EveryLevelHoldsAKeyAndSomeHoldThrowers(ShippedFight&) {
  int levelsWithThrowers = 0;
  for (const char* name : kLevels) {
    const nlohmann::json level = LevelJson(name);
    ASSERT_TRUE(level.contains("root")) << name;
    int keys = 0, throwers = 0;
    Walk(level["root"], [&](const nlohmann::json& node) {
      // A key counts when it is tagged "Key" and is a direct child of the node with the
      // KeyController; a tag deeper down is not counted.
      if (Fields(node, "KeyController") && node.contains("children"))
        for (const nlohmann::json& c : node["children"])
          if (c.value("tag", "") == "Key") ++keys;
      // The field may be present but null, as for an enemy that holds nothing, so both conditions
      // are needed to call it a thrower.
      if (const nlohmann::json* enemy = Fields(node, "EnemyController"))
        if (enemy->contains("throwObject") && !(*enemy)["throwObject"].is_null()) ++throwers;
    });
    // Whether the key shows is the key's own decision from remote tuning.
    EXPECT_EQ(keys, 1) << name;
    if (throwers > 0) {
      // rfind with position 0 matches at the very start or not at all. "TutorialLevels/Tutorial 1"
      // does contain "Levels/", but at position 8, so it fails the test as intended.
      EXPECT_EQ(std::string(name).rfind("Levels/", 0), 0u) << name << ": the tutorials teach without throwers";
      ++levelsWithThrowers;
    }
  }
  EXPECT_GE(levelsWithThrowers, 2);
}

class FightContent : public testing::TestWithParam<FightCase> {};

TEST_P(FightContent, OnTheShippedContent) {
  // Each case loads the scene afresh, so enemies placed or killed in one case are not there in the
  // next.
  ShippedFight s;
  // Has to come before the check, which uses player() and manager() without testing for null.
  ASSERT_TRUE(s.loaded()) << s.loadErrors();
  GetParam().check(s);
}

INSTANTIATE_TEST_SUITE_P(
    Fight, FightContent,
    testing::Values(FightCase{"PoleShovesALimbItSwingsThrough", PoleShovesALimbItSwingsThrough},
                    FightCase{"RobotLimbsBreakOff", RobotLimbsBreakOffAfterTheAuthoredContacts},
                    FightCase{"KilledEnemiesAreCounted", KilledEnemiesAreCounted},
                    FightCase{"ThrownEnemiesScoreOnTheBars", ThrownEnemiesScoreOnTheMultiplierBars},
                    FightCase{"ThrownBoxKillsAndReviveStandsUp", AThrownBoxKillsThePlayerAndTheReviveButtonStandsItUp},
                    FightCase{"EnemyPhysicMaterialIsShared", EnemyBodiesShareThePlayersPhysicMaterial},
                    FightCase{"HandReachRigs", FiguresHoldOnWithTheirHandReachRigs},
                    FightCase{"ShoesAndDrops", EnemiesHaveShoesAndThingsToDrop},
                    FightCase{"KeysAndThrowersInTheLevels", EveryLevelHoldsAKeyAndSomeHoldThrowers}),
    [](const testing::TestParamInfo<FightCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace integration_test
