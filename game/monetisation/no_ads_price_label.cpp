#include "game/monetisation/no_ads_price_label.h"

#include "game/monetisation/iap_controller.h"

#include <string>

namespace game {

void NoAdsPriceLabel::Update() {
  if (hasPrice_) return;
  IAPController* store = IAPController::Instance();
  if (!store) return;
  const std::string price = store->GetPruductPriceFromStore(store->android_No_ADs);
  if (price.empty()) return;  // not connected yet: the label keeps its authored text
  engine::Text* label = priceText ? priceText.get() : GetComponent<engine::Text>();
  if (label) label->text = price;
  hasPrice_ = true;
}

}  // namespace game
