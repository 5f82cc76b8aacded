/*
 * Switches one chest gift between three looks: closed, coins or weapon skin. A press goes to the
 * shop together with the gift's index and the button itself.
 */
#include "game/shop/key_gift_button.h"

#include "game/shop/shop_ui.h"
#include "game/shop/weapon_select_manager.h"

#include <string>

namespace game {

void KeyGiftButton::VisitFields(engine::FieldVisitor& v) {
  v.Field("giftObject", giftObject);
  v.Field("coinObject", coinObject);
  v.Field("coinText", coinText);
  v.Field("weaponObject", weaponObject);
  v.Field("weaponImage", weaponImage);
}

// The index is the position among siblings, so reordering the children changes which gift is
// reported. Without a shop the press does nothing.
void KeyGiftButton::OnPress() {
  if (WeaponSelectManager* shop = WeaponSelectManager::Main())
    shop->OnClickKeyGiftButton(static_cast<int>(transform().GetSiblingIndex()), this);
}

// Leaves weaponObject alone, relying on ResetUnlock having hidden it.
void KeyGiftButton::UnlockCoin(int amount) {
  shop_ui::SetShown(giftObject, false);
  shop_ui::SetShown(coinObject, true);
  if (engine::Text* label = coinText.get()) label->text = std::to_string(amount);
}

void KeyGiftButton::UnlockWeapon(std::shared_ptr<engine::Sprite> sprite) {
  shop_ui::SetShown(giftObject, false);
  shop_ui::SetShown(weaponObject, true);
  if (engine::Image* image = weaponImage.get()) image->SetSprite(std::move(sprite));
}

void KeyGiftButton::ResetUnlock() {
  shop_ui::SetShown(coinObject, false);
  shop_ui::SetShown(weaponObject, false);
  shop_ui::SetShown(giftObject, true);
}

}  // namespace game
