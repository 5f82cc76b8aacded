/*
 * Works out what a button is for from the actions bound to its click, not from its looks.
 * ReadButton reads each action through ReadAction, which tries an exact table of type and method
 * names first and looser rules after it, and Weight picks the most telling result. The button's
 * text is passed along as the label without affecting the role. ReadNumber and ReadLabel stand
 * apart from this and interpret plain text, a figure or the wording of a choice.
 */
#include "game/app/button_role.h"

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <variant>

namespace game {

namespace {

// One exact pairing of a component's type name and a bound method with the role it implies. The
// views point at string literals, so they stay valid for the whole run.
struct MethodRole {
  std::string_view type;
  std::string_view method;
  ButtonRole role;
};

// Methods a button may call and what a player makes of such a button. The
// grants a tester or the store calls directly (PurchaseNoAds, Revive,
// UnlockWeapon...) are not here: a button that calls them is not pressed.
constexpr std::array kMethodRoles{
    MethodRole{"GameplayManager", "BeginGameplay", ButtonRole::Start},
    MethodRole{"GameplayManager", "NoAdsClicked", ButtonRole::NoAds},
    MethodRole{"GameplayManager", "PlayDeathAd", ButtonRole::Revive},
    MethodRole{"GameplayManager", "Defeat", ButtonRole::DeclineRevive},
    MethodRole{"GameplayManager", "SetPowerUp", ButtonRole::TutorialPowerUp},
    MethodRole{"IAPController", "BuyNoAds", ButtonRole::NoAds},
    MethodRole{"IAPController", "RestorePurchases", ButtonRole::Avoid},
    MethodRole{"WeaponSelectManager", "EnablePanel", ButtonRole::OpenShop},
    MethodRole{"WeaponSelectManager", "WatchKeyAd", ButtonRole::MoreKeys},
    MethodRole{"WeaponSelectManager", "CloseKeyPanel", ButtonRole::CloseChest},
    MethodRole{"WeaponSelectManager", "AcceptBox", ButtonRole::OpenBox},
    MethodRole{"WeaponSelectManager", "AcceptBoxFree", ButtonRole::OpenBox},
    MethodRole{"WeaponSelectManager", "DeclineBox", ButtonRole::DeclineBox},
    MethodRole{"WeaponSelectManager", "BoxPanelClose", ButtonRole::CloseBox},
    MethodRole{"WeaponSelectManager", "AcceptCoin", ButtonRole::ClaimOffer},
    MethodRole{"WeaponSelectManager", "AcceptFillBox", ButtonRole::ClaimOffer},
    MethodRole{"WeaponSelectManager", "DeclineCoin", ButtonRole::ClaimPlain},
    MethodRole{"WeaponSelectButton", "Unlock", ButtonRole::BuySkin},
    MethodRole{"WeaponSelectButton", "Select", ButtonRole::SelectSkin},
    MethodRole{"KeyGiftButton", "OnPress", ButtonRole::Gift},
    MethodRole{"SettingsManager", "SetHaptics", ButtonRole::Avoid},
    MethodRole{"SettingsManager", "SetSound", ButtonRole::Avoid},
    MethodRole{"SettingsManager", "SetMusic", ButtonRole::Avoid},
    // The tester panel and its hidden way in are for staging, never for play.
    MethodRole{"TesterPanelOpener", "Tap", ButtonRole::Avoid},
    MethodRole{"SetLevelButton", "SetLevel", ButtonRole::Avoid},
    MethodRole{"ResetButton", "ResetScene", ButtonRole::Avoid},
    // The pilot plays on: a pause would only stand in for a player's break.
    MethodRole{"PauseMenu", "Pause", ButtonRole::Avoid},
    MethodRole{"PauseMenu", "Resume", ButtonRole::Avoid},
    MethodRole{"PauseMenu", "Restart", ButtonRole::Avoid},
    MethodRole{"PauseMenu", "OpenSettings", ButtonRole::Avoid},
};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A role from one bound action; Unknown when the action says nothing the pilot knows.
ButtonReading ReadAction(const engine::Button& button, const engine::BoundAction& action) {
  ButtonReading reading;
  // A target that is gone fails both casts below, and the reading stays Unknown.
  engine::Object* target = action.target.get();
  if (auto* component = dynamic_cast<engine::Component*>(target)) {
    const std::string_view type = component->TypeName();
    const std::string_view method = action.method;
    for (const MethodRole& known : kMethodRoles)
      if (known.type == type && known.method == method) reading.role = known.role;
    // An exact entry wins over the patterns below. RestorePurchases is Avoid through the table;
    // the general IAPController rule would have made it a PurchaseStep.
    if (reading.role != ButtonRole::Unknown) return reading;
    if (type == "GameplayManager" && method == "RequestPowerUp") {
      // An argument that is missing or not an int counts as 0, which reads as declining.
      const int index = std::holds_alternative<int>(action.argument) ? std::get<int>(action.argument) : 0;
      reading.role = index == 0 ? ButtonRole::DeclineOffer : ButtonRole::TakeOffer;
    } else if (type == "WeaponSelectManager" && (Contains(method, "Shop") || Contains(method, "OpenPanel"))) {
      reading.role = ButtonRole::OpenShop;
    } else if (type == "RewardController" && Contains(method, "Revive")) {
      reading.role = ButtonRole::Revive;
    } else if (type == "RewardController" && method == "RequestRewarded" && std::holds_alternative<int>(action.argument)) {
      // The offer by its reward kind (RewardController::RewardType's order).
      const int kind = std::get<int>(action.argument);
      constexpr std::array kByKind{ButtonRole::Revive,    ButtonRole::OpenBox,  ButtonRole::ClaimOffer,
                                   ButtonRole::TakeOffer, ButtonRole::MoreKeys, ButtonRole::ClaimOffer};
      // A kind outside the table leaves the role Unknown instead of reading past its end: kind 1
      // is OpenBox, kind 6 is nothing.
      if (kind >= 0 && kind < static_cast<int>(kByKind.size())) reading.role = kByKind[static_cast<size_t>(kind)];
    } else if (type == "IAPController") {
      // Anything else the purchase controller offers is part of buying.
      reading.role = Contains(method, "Price") ? ButtonRole::Unknown : ButtonRole::PurchaseStep;
    } else if (type == "BruskPanelController") {
      reading.role = ButtonRole::Avoid;
    }
    // Component targets end here, known or not; what follows concerns whole objects being shown or
    // hidden.
    return reading;
  }
  if (auto* object = dynamic_cast<engine::GameObject*>(target); object && action.method == "SetActive") {
    // Only a bool argument of true counts as showing; anything else is treated as hiding.
    const bool shows = std::holds_alternative<bool>(action.argument) && std::get<bool>(action.argument);
    if (shows) {
      // Opening a panel of its own (settings): not what the pilot came for.
      reading.role = ButtonRole::Avoid;
      return reading;
    }
    // Hiding an object closes something only if the button sits inside it, so the search climbs
    // from the button's own object to the root. Hiding an unrelated object stays Unknown.
    for (const engine::Transform* t = &button.transform(); t; t = t->parent())
      if (&t->gameObject() == object) {
        reading.role = ButtonRole::Close;
        // Tells the caller which object should disappear once the button is pressed.
        reading.closes = object;
      }
  }
  return reading;
}

// Roles that say what the button is for outrank those that only say it opens
// or closes a panel (the shop button also shows the shop panel).
int Weight(ButtonRole role) {
  // A button that shows a panel (Avoid, 2) and also calls EnablePanel (OpenShop, 3) reads as
  // OpenShop, whichever action comes first. A new role falls under the default and so counts as
  // fully telling.
  switch (role) {
    case ButtonRole::Unknown: return 0;
    case ButtonRole::Close: return 1;
    case ButtonRole::Avoid: return 2;
    default: return 3;
  }
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned char because toupper is undefined for negative values, which a plain
  // char can hold for bytes beyond ASCII.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

const char* ToString(ButtonRole role) {
  switch (role) {
    case ButtonRole::Unknown: return "unknown";
    case ButtonRole::Avoid: return "avoid";
    case ButtonRole::Start: return "start";
    case ButtonRole::OpenShop: return "open shop";
    case ButtonRole::NoAds: return "no ads";
    case ButtonRole::PurchaseStep: return "purchase step";
    case ButtonRole::Revive: return "revive";
    case ButtonRole::DeclineRevive: return "decline revive";
    case ButtonRole::TakeOffer: return "take offer";
    case ButtonRole::DeclineOffer: return "decline offer";
    case ButtonRole::TutorialPowerUp: return "tutorial power-up";
    case ButtonRole::BuySkin: return "buy skin";
    case ButtonRole::SelectSkin: return "select skin";
    case ButtonRole::Gift: return "gift";
    case ButtonRole::MoreKeys: return "more keys";
    case ButtonRole::CloseChest: return "close chest";
    case ButtonRole::OpenBox: return "open box";
    case ButtonRole::DeclineBox: return "decline box";
    case ButtonRole::CloseBox: return "close box";
    case ButtonRole::ClaimOffer: return "claim offer";
    case ButtonRole::ClaimPlain: return "claim plain";
    case ButtonRole::Close: return "close";
  }
  // Reached only by a value outside the enumerators, since the switch has no default.
  return "unknown";
}

ButtonReading ReadButton(const engine::Button& button) {
  ButtonReading best;
  for (const engine::BoundAction& action : button.onClick.actions) {
    ButtonReading reading = ReadAction(button, action);
    // Strictly greater, so between equally telling actions the first in the list wins, and an
    // Unknown never replaces the start value.
    if (Weight(reading.role) > Weight(best.role)) best = reading;
  }
  // Set after the loop because taking a better reading replaces the whole struct, label included.
  // An Unknown button gets its label too.
  if (const auto* text = button.gameObject().GetComponentInChildren<engine::Text>()) best.label = text->text;
  return best;
}

std::optional<int> ReadNumber(std::string_view text) {
  // Skips everything before the first digit, a minus sign included, so "Level 12" gives 12 and
  // "-5" gives 5. Text without digits gives no value.
  size_t i = 0;
  while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // "1,250 coins" gives 1250, while "3/10" stops at the slash and gives 3.
    if (c == ',' || c == '\'') continue;  // thousands separators
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    if (value > 1000000000L) return std::nullopt;  // no figure on this screen is that large
  }
  // The limit above keeps this cast in range: 1000000000 is the largest value that gets here, and
  // it fits a 32-bit int.
  return static_cast<int>(value);
}

LabelKind ReadLabel(std::string_view label) {
  const std::string text = Upper(label);
  // Dismissing words are tried first, so a label with both kinds, such as "Cancel purchase",
  // counts as a way out and not as consent. Words match anywhere in the upper-cased text.
  for (std::string_view word : {"NO THANKS", "CANCEL", "CLOSE", "CONTINUE", "DONE", "GOT IT", "SKIP", "BACK"})
    if (Contains(text, word)) return LabelKind::Dismiss;
  // Compared whole, because a search for the letter would also hit labels such as "NEXT".
  if (text == "X") return LabelKind::Dismiss;
  for (std::string_view word : {"BUY", "CONFIRM", "PURCHASE", "PAY", "OK", "YES"})
    if (Contains(text, word)) return LabelKind::Confirm;
  // An empty label matches no word and ends up here as well.
  return LabelKind::Other;
}

}  // namespace game
