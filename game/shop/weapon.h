#pragma once
// One weapon skin of the shop: what it looks like on the weapon and the shop
// controls that show it. `unlocked` is run-time state, read from the save.
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

#include <vector>

namespace game {

class WeaponSelectButton;

struct Weapon {
  engine::AssetRef<engine::Mesh> mesh;
  std::vector<engine::AssetRef<engine::Material>> materials;
  engine::Ref<engine::Button> button;             // selects the skin
  engine::Ref<engine::GameObject> buttonPurchase; // buys it
  engine::Ref<WeaponSelectButton> weaponSelectButton;
  engine::Ref<engine::Image> image;    // the icon
  engine::Ref<engine::Image> outline;
  engine::Ref<engine::Image> bg;       // the button background
  engine::AssetRef<engine::Sprite> sprite;  // the skin's picture
  bool unlocked = false;

  void VisitFields(engine::FieldVisitor& v);
};

}  // namespace game
