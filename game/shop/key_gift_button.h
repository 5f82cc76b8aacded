#pragma once
// One of the nine gifts of the key chest; its sibling index is the gift index.
// OnPress is bound to the gift's button.
#include "engine/render/sprite.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <memory>

namespace game {

class KeyGiftButton : public engine::Behaviour {
  ENGINE_COMPONENT(KeyGiftButton)

 public:
  engine::Ref<engine::GameObject> giftObject;    // the closed gift
  engine::Ref<engine::GameObject> coinObject;    // coins inside
  engine::Ref<engine::Text> coinText;
  engine::Ref<engine::GameObject> weaponObject;  // a skin inside
  engine::Ref<engine::Image> weaponImage;

  void OnEnable() override { ResetUnlock(); }
  void OnPress();
  void UnlockCoin(int amount);
  void UnlockWeapon(std::shared_ptr<engine::Sprite> sprite);
  void ResetUnlock();
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
