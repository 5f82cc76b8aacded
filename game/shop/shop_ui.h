#pragma once
// Small helpers the shop and reward code share: showing and hiding optional
// objects, the coin total and the percent texts of the gift box.
#include "engine/math/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

#include <string>

namespace game::shop_ui {

inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.get()) go->SetActive(shown);
}
// The object a component sits on.
template <class C>
  requires(!std::is_same_v<C, engine::GameObject>)
void SetShown(const engine::Ref<C>& component, bool shown) {
  if (C* c = component.get()) c->gameObject().SetActive(shown);
}
inline bool IsShown(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* go = object.get();
  return go && go->activeSelf();
}

// v of 0..1 as a whole percent, halves to the even neighbour: 0.125 reads "12%".
std::string PercentText(float v);

// The player's coins, through the gameplay manager when there is one.
int Coins();
// Adds coins through the gameplay manager (or straight to the save without one).
void AddCoins(int amount);

}  // namespace game::shop_ui
