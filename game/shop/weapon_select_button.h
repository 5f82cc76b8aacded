#pragma once
// One skin's entry in the shop. Its sibling index among its parent's children
// is the skin index, so the entries are laid out in the order of the shop's
// weapons. Select and Unlock are bound to the entry's two buttons.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"

namespace game {

class WeaponSelectButton : public engine::Behaviour {
  ENGINE_COMPONENT(WeaponSelectButton)

 public:
  engine::Ref<engine::Image> purchaseButtonImage;

  // Wears this skin.
  void Select();
  // Buys this skin for 1000 coins; with fewer coins nothing happens.
  void Unlock();
  void SetPurchaseButtonImageColor(engine::Vec4 color);

  int SkinIndex() const { return static_cast<int>(transform().GetSiblingIndex()); }
  void VisitFields(engine::FieldVisitor& v) override { v.Field("purchaseButtonImage", purchaseButtonImage); }
};

}  // namespace game
