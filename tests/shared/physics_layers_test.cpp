// The game's physics layers: set once at start-up, copied by every new physics
// world, and enough for every shipped content file that names a layer.
#include "engine/app/headless_driver.h"
#include "engine/assets/resources.h"
#include "engine/assets/validate_command.h"
#include "engine/physics/layer_collision_table.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/tags.h"
#include "game/shared/content_types.h"
#include "game/shared/game_tags.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Layers;
namespace layers = game::layers;

struct RuleCase {
  std::string_view a, b;
  bool ignored;
};

TEST(GameLayers, EveryNewWorldStartsFromTheGameRulesWithoutAnyEnemy) {
  const RuleCase cases[] = {
      {layers::kEnemy, layers::kWeapon, true},         {layers::kEnemy, layers::kPlayer, true},
      {layers::kEnemy, layers::kRagdoll, true},        {layers::kEnemyTrigger, layers::kEnemyTrigger, true},
      {layers::kEnemyTrigger, layers::kGround, true},  {layers::kEnemyTrigger, layers::kWeapon, true},
      {layers::kEnemyTrigger, layers::kPlayer, false}, {layers::kRagdoll, layers::kWeapon, false},
      {layers::kRagdoll, layers::kGround, false},      {layers::kPlayer, layers::kGround, false},
      {layers::kEnemyTrigger, layers::kObstacle, true}, {layers::kWeapon, layers::kObstacle, false},
  };
  for (int world = 0; world < 2; ++world) {
    engine::HeadlessDriver driver;
    engine::PhysicsWorld& physics = driver.world().GetSystem<engine::PhysicsWorld>();
    for (const RuleCase& c : cases) {
      SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
      ASSERT_GE(Layers::NameToLayer(c.a), 8);
      ASSERT_GE(Layers::NameToLayer(c.b), 8);
      EXPECT_EQ(physics.GetIgnoreLayerCollision(Layers::NameToLayer(c.a), Layers::NameToLayer(c.b)), c.ignored);
    }
    // The enemy's waiting sphere meets the player's layer and no other, the
    // built-in ones (where the track's parts and walls lie) included.
    const int sphere = Layers::NameToLayer(layers::kEnemyTrigger), player = Layers::NameToLayer(layers::kPlayer);
    for (int slot = 0; slot < 32; ++slot)
      EXPECT_EQ(physics.GetIgnoreLayerCollision(sphere, slot), slot != player) << "layer slot " << slot;
    // A world's own change stays its own: the next world starts from the game's table again.
    physics.IgnoreLayerCollision(Layers::NameToLayer(layers::kRagdoll), Layers::NameToLayer(layers::kGround));
  }
  EXPECT_FALSE(engine::LayerCollisionTable::Default().Ignores(Layers::NameToLayer(layers::kRagdoll),
                                                              Layers::NameToLayer(layers::kGround)));
}

TEST(GameLayers, EveryShippedFileNamingALayerLoads) {
  game::RegisterContentTypes();
  engine::Resources::SetRoot(PELLOMAR_SOURCE_DIR "/assets");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PELLOMAR_SOURCE_DIR "/assets")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("\"layer\"") != std::string::npos) files.push_back(entry.path().string());
  }
  ASSERT_GE(files.size(), 40u);  // the main scene, the player, enemies, levels and track pieces
  std::ostringstream out;
  EXPECT_EQ(engine::RunValidate(files, out), 0) << out.str();
  EXPECT_EQ(out.str(), "ok\n");
}

}  // namespace
