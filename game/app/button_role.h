#pragma once
// What a button on screen is for, as a player would tell it: by what it does
// when pressed (the methods its onClick list calls) and what its label says.
// The pilot reads buttons this way rather than by their object names, so a
// button added or moved by new content is still understood.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

enum class ButtonRole {
  Unknown,
  Avoid,          // settings, haptics, restore, tester switches: not for the pilot
  Start,          // begins the level
  OpenShop,
  NoAds,          // starts the no-ads purchase
  PurchaseStep,   // a step of a purchase under way (the store's confirmation)
  Revive,
  DeclineRevive,  // gives the level up
  TakeOffer,      // a power-up offered before the level
  DeclineOffer,
  TutorialPowerUp,  // the power-up the paused tutorial points at
  BuySkin,
  SelectSkin,
  Gift,           // a closed gift of the key chest
  MoreKeys,
  CloseChest,
  OpenBox,
  DeclineBox,
  CloseBox,
  ClaimOffer,     // the end-of-level coins through an offer (tripled, box filled)
  ClaimPlain,
  Close,          // hides a panel it sits on (see ButtonReading::closes)
};

const char* ToString(ButtonRole role);

struct ButtonReading {
  ButtonRole role = ButtonRole::Unknown;
  // For Close: the panel the press hides.
  const engine::GameObject* closes = nullptr;
  // The label on show (the button's first active text), as written.
  std::string label;
};

ButtonReading ReadButton(const engine::Button& button);

// The first whole number in a text ("CLAIM 150", "1000", "$0.99" reads 0), if any.
std::optional<int> ReadNumber(std::string_view text);

// Labels a player takes for "go on" or "go away" on a screen the pilot has no
// rule for; the last resort against a panel it would otherwise sit before.
enum class LabelKind { Other, Confirm, Dismiss };
LabelKind ReadLabel(std::string_view label);

}  // namespace game
