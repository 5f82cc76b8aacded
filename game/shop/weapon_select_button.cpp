#include "game/shop/weapon_select_button.h"

#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/report/play_counter.h"
#include "game/shop/weapon_select_manager.h"
#include "services/services.h"

namespace game {

namespace {
const PlayCounter kSkinsBought{"shop.skinBought"};
}  // namespace

void WeaponSelectButton::Select() {
  if (WeaponSelectManager* shop = WeaponSelectManager::Main()) shop->SetSelectedWeapon(SkinIndex());
}

void WeaponSelectButton::Unlock() {
  GameplayManager* manager = GameplayManager::Main();
  WeaponSelectManager* shop = WeaponSelectManager::Main();
  if (!manager || !shop) return;
  if (!manager->RemoveCoin(WeaponSelectManager::kWeaponPrice)) return;
  shop->UnlockWeapon(SkinIndex());
  kSkinsBought.Add();
  services::Services::GetAnalytics().CustomEvent("item_purchased_in_shop", manager->GetLevelSave());
}

void WeaponSelectButton::SetPurchaseButtonImageColor(engine::Vec4 color) {
  if (engine::Image* image = purchaseButtonImage.get()) image->color = color;
}

}  // namespace game
