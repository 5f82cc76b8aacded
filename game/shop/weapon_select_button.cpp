#include "game/shop/weapon_select_button.h"

#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/refused_tap_toast.h"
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
  engine::Image* buy = purchaseButtonImage.get();
  engine::GameObject* buyButton = buy ? &buy->gameObject() : nullptr;
  const int index = SkinIndex();
  // An owned skin's buy button is hidden; should a tap still reach it, it must not charge again.
  if (index >= 0 && index < static_cast<int>(shop->weapons.size()) &&
      shop->weapons[static_cast<size_t>(index)].unlocked) {
    RefusedTapToast::Refuse("ALREADY YOURS", buyButton);
    return;
  }
  // The price and the skin are saved together: never paid for and not owned.
  SaveLoad::Batch purchase;
  if (!manager->RemoveCoin(WeaponSelectManager::kWeaponPrice)) {
    RefusedTapToast::Refuse("NOT ENOUGH COINS", buyButton);
    return;
  }
  shop->UnlockWeapon(index);
  kSkinsBought.Add();
  services::Services::GetAnalytics().CustomEvent("item_purchased_in_shop", manager->GetLevelSave());
}

void WeaponSelectButton::SetPurchaseButtonImageColor(engine::Vec4 color) {
  if (engine::Image* image = purchaseButtonImage.get()) image->color = color;
}

}  // namespace game
