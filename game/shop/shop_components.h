#pragma once
// Registers the shop folder's component types and the methods its buttons are
// bound to in content. Call once at start-up, before content is loaded.
namespace game {

void RegisterShopComponents();

}  // namespace game
