// Wiring: a shipped level as the game loads it, its enemies, track pieces and
// multiplier bars placed copies of their templates.
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/template_read_ahead.h"
#include "engine/assets/template_writer.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_spawner.h"
#include "game/shared/content_types.h"
#include "game/world/coin_collider.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace assets_test {
namespace {

using namespace engine;

TEST(LevelPlacements, TheHeaviestLevelPlacesItsEnemiesAndBarsWithTheirOverrides) {
  game::RegisterContentTypes();
  const std::string path = "Assets/Levels/Level 5";
  LoadErrors errors;
  auto level = Resources::Load<Template>(path, errors);
  ASSERT_TRUE(level) << ::testing::PrintToString(errors.Lines());
  std::ifstream in(Resources::FileFor(path, ".json"));
  const nlohmann::json file = nlohmann::json::parse(in);

  GameObject& root = *level->roots().front();
  Transform* enemies = root.transform().Find("Enemies");
  ASSERT_TRUE(enemies);
  // Six met on the way (two of them spawner markers), a thrower, the kingpin, four to skewer.
  ASSERT_EQ(enemies->childCount(), 12u);
  const nlohmann::json* written = nullptr;
  for (const auto& c : file["root"]["children"])
    if (c["name"] == "Enemies") written = &c["children"];
  ASSERT_TRUE(written);

  for (size_t i = 0; i < enemies->childCount(); ++i) {
    GameObject& enemy = enemies->GetChild(i)->gameObject();
    if (!(*written)[i].contains("template")) {
      // A marker that makes its enemy when the level is created.
      EXPECT_TRUE(enemy.GetComponent<game::EnemySpawner>()) << "enemy " << i;
      continue;
    }
    const PlacedTemplate* placed = nullptr;
    for (const PlacedTemplate& p : level->placements())
      if (p.root == &enemy) placed = &p;
    ASSERT_TRUE(placed) << "enemy " << i << " is written out instead of placed";
    EXPECT_EQ(placed->source->resourcePath(), (*written)[i]["template"]) << "enemy " << i;
    // The placement's own position, and the template's fields.
    const auto at = (*written)[i]["position"].get<std::vector<float>>();
    EXPECT_TRUE(ApproxEqual(enemy.transform().localPosition(), Vec3{at[0], at[1], at[2]})) << "enemy " << i;
    auto* mine = enemy.GetComponent<game::EnemyController>();
    auto* theirs = placed->source->roots().front()->GetComponent<game::EnemyController>();
    ASSERT_TRUE(mine && theirs);
    EXPECT_FLOAT_EQ(mine->moveSpeed, theirs->moveSpeed);
    // References inside the copy name the copy's own objects.
    ASSERT_TRUE(mine->animationTarget);
    EXPECT_EQ(mine->animationTarget.get(), &enemy.transform().Find("Hips")->gameObject());
  }

  // The bars carry the colours the row tool gave them over the bar template's.
  Transform* row = root.transform().Find("MultiplierRow");
  ASSERT_TRUE(row);
  ASSERT_EQ(row->childCount(), 8u);
  auto bar = Resources::Load<Template>("Assets/Prefabs/World/MultiplierBar", errors);
  ASSERT_TRUE(bar);
  const Vec4 plain = bar->roots().front()->GetComponent<game::CoinCollider>()->color;
  for (size_t i = 0; i < row->childCount(); ++i) {
    auto* collider = row->GetChild(i)->gameObject().GetComponent<game::CoinCollider>();
    ASSERT_TRUE(collider);
    EXPECT_NE(collider->color, plain) << "bar " << i;
  }
}

// The heaviest level read ahead on a worker thread and built on this one
// gives the same template, and the same copy, as a direct load.
TEST(LevelPlacements, TheHeaviestLevelReadAheadLoadsAsItDoesDirectly) {
  game::RegisterContentTypes();
  const std::string path = "Assets/Levels/Level 5";
  const std::filesystem::path file = Resources::FileFor(path, ".json");
  auto written = [](const Template& t) {
    TemplateWriter::Ids ids(t.ids().begin(), t.ids().end());
    PlacedCopies placed;
    for (const PlacedTemplate& p : t.placements()) placed.push_back({p.root, p.source});
    return TemplateWriter::ToText(TemplateWriter::WriteTemplate(*t.roots().front(), ids, placed));
  };
  LoadErrors errors;
  auto direct = Template::LoadFile(file, errors);
  ASSERT_TRUE(direct) << ::testing::PrintToString(errors.Lines());
  TemplateReadAhead::Expect({path});
  const size_t used = TemplateReadAhead::used();
  auto ahead = Template::LoadFile(file, errors);
  ASSERT_TRUE(ahead) << ::testing::PrintToString(errors.Lines());
  EXPECT_EQ(TemplateReadAhead::used(), used + 1);
  EXPECT_EQ(written(*ahead), written(*direct));

  World a, b;
  GameObject* holderA = a.CreateObject("Holder");
  GameObject* holderB = b.CreateObject("Holder");
  holderA->SetActive(false);
  holderB->SetActive(false);
  GameObject* copyA = ahead->Instantiate(a, &holderA->transform());
  GameObject* copyB = direct->Instantiate(b, &holderB->transform());
  ASSERT_TRUE(copyA && copyB);
  EXPECT_EQ(a.objectCount(), b.objectCount());
  TemplateWriter::Ids idsA, idsB;
  EXPECT_EQ(TemplateWriter::ToText(TemplateWriter::WriteTemplate(*copyA, idsA)),
            TemplateWriter::ToText(TemplateWriter::WriteTemplate(*copyB, idsB)));
}

}  // namespace
}  // namespace assets_test
