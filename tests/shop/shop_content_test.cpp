// The authored shop content: every file loads, the canvas's buttons drive the
// shop, texts and buttons are big enough for a phone, and the bar row tool
// builds its row from the bar template.
#include "engine/assets/editing.h"
#include "engine/assets/resources.h"
#include "engine/render/render_assets.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"
#include "game/shared/content_types.h"
#include "game/world/coin_collider.h"
#include "game/world/coin_controller.h"
#include "shop_scene.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace shop_test {
namespace {

using game::SaveLoad;

// Each test loads the files under assets instead of objects built in code, so the resource root is
// switched for its duration and put back in TearDown; a root left behind would make later tests in
// the same process look for files there.
class ShopContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // The types are registered for the whole process while SetUp runs before each test, so the
    // static makes it happen once.
    static const bool registered = [] {
      game::RegisterContentTypes();
      engine::RegisterRenderComponents();
      engine::RegisterUiComponents();
      return true;
    }();
    (void)registered;
    previousRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets");
  }
  void TearDown() override { engine::Resources::SetRoot(previousRoot_); }

  // Returns null after recording a failure that does not stop the test, so the caller has to check
  // the result before using it.
  std::shared_ptr<engine::Template> Load(const std::string& path) {
    engine::LoadErrors errors;
    auto t = engine::Resources::Load<engine::Template>(path, errors);
    EXPECT_TRUE(t) << path << ": " << ::testing::PrintToString(errors.Lines());
    return t;
  }

  // Builds the shop content in a scene with a gameplay manager that uses its
  // victory panel and canvas, as the main scene does. Returns the canvas,
  // which lays itself out as a root of its own.
  engine::GameObject* BuildShopScene(ShopScene& s) {
    auto t = Load("Assets/Prefabs/UI/ShopAndRewards");
    if (!t) return nullptr;
    engine::World& w = s.world();
    // Holds back the waking of the components until this function returns, so the manager finds
    // its panel and canvas already set.
    engine::World::Construction construction(w);
    engine::GameObject* ui = t->Instantiate(w);
    auto* manager = w.CreateObject("Gameplay")->AddComponent<game::GameplayManager>();
    manager->dontSpawnAtStart = true;
    manager->victoryPanel = Find(ui, "ShopCanvas/VictoryPanel");
    manager->canvas = Find(ui, "ShopCanvas");
    w.CreateObject("Rewards")->AddComponent<game::RewardController>();
    return Find(ui, "ShopCanvas");
  }
  static engine::GameObject* Find(engine::GameObject* root, const char* path) {
    engine::Transform* t = root->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? &t->gameObject() : nullptr;
  }
  // Goes through the real button and not the shop's method, and refuses one that cannot be
  // interacted with, so a missing link or a disabled button in the content shows up. The
  // assertions end only this helper; the calling test runs on.
  static void Click(engine::GameObject* root, const char* path) {
    engine::GameObject* go = Find(root, path);
    ASSERT_NE(go, nullptr);
    engine::Button* button = go->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << path;
    ASSERT_TRUE(button->IsInteractable()) << path;
    button->Click();
  }

 private:
  std::filesystem::path previousRoot_;
};

TEST_F(ShopContent, EveryShopFileLoads) {
  // Load records its own failures and lets the loop continue, so one broken file does not hide
  // another.
  for (const char* path : {"Assets/Prefabs/UI/ShopAndRewards", "Assets/Prefabs/UI/CoinIcon",
                           "Assets/Prefabs/UI/KeyIcon", "Assets/Prefabs/World/MultiplierBar",
                           "Assets/Prefabs/World/MultiplierRow"})
    Load(path);
}

TEST_F(ShopContent, TheShopHasAtLeastFiveSkinsEachWithMeshMaterialsAndPicture) {
  ShopScene s;
  engine::GameObject* ui = BuildShopScene(s);
  ASSERT_NE(ui, nullptr);
  auto* shop = s.world().FindObjectOfType<game::WeaponSelectManager>();
  ASSERT_NE(shop, nullptr);
  ASSERT_GE(shop->weapons.size(), 5u);
  for (size_t i = 0; i < shop->weapons.size(); ++i) {
    const game::Weapon& w = shop->weapons[i];
    EXPECT_TRUE(w.mesh.asset) << i;
    EXPECT_GE(w.materials.size(), 1u) << i;
    for (const auto& m : w.materials) EXPECT_TRUE(m.asset) << i;
    EXPECT_TRUE(w.sprite.asset) << i;
    EXPECT_TRUE(w.button && w.buttonPurchase && w.weaponSelectButton && w.image && w.outline && w.bg) << i;
    // The entry's button carries its own index, which must match the entry's place in weapons; a
    // swapped pair would act on the wrong skin.
    EXPECT_EQ(w.weaponSelectButton->SkinIndex(), static_cast<int>(i));
  }
  // The chest's nine gifts are in gift order too.
  std::vector<game::KeyGiftButton*> gifts = ui->GetComponentsInChildren<game::KeyGiftButton>(true);
  // The search includes inactive objects, so gifts under a hidden chest panel are counted too.
  ASSERT_EQ(gifts.size(), 9u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(gifts[i]->transform().GetSiblingIndex(), i);
  EXPECT_EQ(shop->keyProgressPanel->childCount(), 3u);
}

TEST_F(ShopContent, TextsAndButtonsAreBigEnoughForAPhone) {
  ShopScene s;
  engine::GameObject* ui = BuildShopScene(s);
  ASSERT_NE(ui, nullptr);
  // true includes inactive objects, so panels that are closed at the start are measured as well.
  for (engine::Text* label : ui->GetComponentsInChildren<engine::Text>(true))
    EXPECT_GE(label->fontSize, 44) << label->gameObject().name() << " " << label->text;
  for (engine::Button* button : ui->GetComponentsInChildren<engine::Button>(true)) {
    // The shorter side decides: a button of 400 by 90 fails although it is wide.
    const engine::Vec2 size = button->GetComponent<engine::RectTransform>()->sizeDelta();
    EXPECT_GE(std::min(size.x, size.y), 110.0f) << button->gameObject().name();
  }
}

TEST_F(ShopContent, AVictoryPlayedThroughTheButtonsPaysThePrizeAndMovesOn) {
  ShopScene s;
  engine::GameObject* ui = BuildShopScene(s);
  ASSERT_NE(ui, nullptr);
  // The first frame lets the manager initialise the shop, and the count of 1 shows that it
  // happened once.
  s.Step();
  auto* shop = game::WeaponSelectManager::Main();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->initializeCount, 1);
  // Buy a skin from the shop panel.
  SaveLoad::SetInt("CoinSave", 1200);
  Click(ui, "ShopButton");
  EXPECT_TRUE(Find(ui, "ShopPanel")->activeSelf());
  Click(ui, "ShopPanel/Entries/SkinCrimson/Buy");
  EXPECT_TRUE(shop->weapons[1].unlocked);
  EXPECT_EQ(shop->selectedWeapon, 1);
  Click(ui, "ShopPanel/Close");
  EXPECT_FALSE(Find(ui, "ShopPanel")->activeSelf());

  shop->Victory();
  s.StepFor(0.6f);
  EXPECT_TRUE(Find(ui, "VictoryPanel/BoxGroup")->activeSelf());
  // One victory out of the four the box needs.
  EXPECT_EQ(Find(ui, "VictoryPanel/BoxGroup/Percent")->GetComponent<engine::Text>()->text, "25%");
  ASSERT_TRUE(Find(ui, "VictoryPanel/PrizeButtons")->activeSelf());
  // Read after the purchase, so the difference is the prize alone.
  const int before = SaveLoad::GetInt("CoinSave");
  Click(ui, "VictoryPanel/PrizeButtons/ClaimPlain");
  EXPECT_EQ(SaveLoad::GetInt("CoinSave"), before + 50);
  EXPECT_EQ(Find(ui, "IconLayer")->transform().childCount(), 20u);
  // Longer than the two-second wait before the win goes on, which also gives the icons time to
  // finish and be removed.
  s.StepFor(2.1f);
  EXPECT_FALSE(Find(ui, "VictoryPanel")->activeSelf());
  EXPECT_EQ(Find(ui, "IconLayer")->transform().childCount(), 0u);
}

TEST_F(ShopContent, TheChestOpensThroughItsButtons) {
  ShopScene s;
  engine::GameObject* ui = BuildShopScene(s);
  ASSERT_NE(ui, nullptr);
  s.Step();
  auto* shop = game::WeaponSelectManager::Main();
  // Set after the first frame, which would cut a saved three to two and leave SetActiveKeyPanel
  // without a full set.
  SaveLoad::SetInt("KeyAmount", 3);
  ASSERT_TRUE(shop->SetActiveKeyPanel());
  // Gifts are numbered from 1 in the content, unlike the zero-based names the scene built in code
  // gives them.
  for (int i = 1; i <= 3; ++i) Click(ui, fmt::format("ChestPanel/Gifts/Gift{}", i).c_str());
  EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), 0);
  Click(ui, "ChestPanel/MoreKeys");
  EXPECT_EQ(SaveLoad::GetInt("KeyAmount"), 3);
  // The icons follow the count when it is read.
  shop->Key(0);
  EXPECT_TRUE(Find(ui, "KeyIcons/Slot3/Filled")->activeSelf());
}

TEST_F(ShopContent, TheRowToolBuildsTheBarsFromTheBarTemplate) {
  ShopScene s;
  auto t = Load("Assets/Prefabs/World/MultiplierRow");
  ASSERT_TRUE(t);
  engine::GameObject* row = t->Instantiate(s.world());
  auto* tool = row->GetComponent<game::CoinController>();
  ASSERT_NE(tool, nullptr);
  engine::Editing::Scope editing;
  tool->validateColors = tool->validate = true;
  tool->OnValidate();
  s.Step();
  ASSERT_EQ(row->transform().childCount(), static_cast<size_t>(tool->amount));
  auto* last = row->transform().GetChild(row->transform().childCount() - 1)->gameObject().GetComponent<game::CoinCollider>();
  ASSERT_NE(last, nullptr);
  // The first bar stands at 1 and each later one adds the increase. With 10 bars and an increase
  // of 0.2, the last is 1 + 0.2 * 9 = 2.8.
  EXPECT_FLOAT_EQ(last->multiplierAmount, 1.0f + tool->multiplierIncrease * static_cast<float>(tool->amount - 1));
  EXPECT_EQ(last->textMesh->text, game::CoinCollider::MultiplierText(last->multiplierAmount));
}

}  // namespace
}  // namespace shop_test
