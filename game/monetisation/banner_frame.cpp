#include "game/monetisation/banner_frame.h"

#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"

namespace game {

BannerFrame* BannerFrame::Kept() {
  BannerFrame* frame = kept_.get();
  return frame && &frame->world() == engine::World::Current() ? frame : nullptr;
}

void BannerFrame::Awake() {
  if (BannerFrame* earlier = Kept(); earlier && earlier != this) {
    world().Destroy(&gameObject());
    return;
  }
  kept_ = this;
  world().KeepOnSceneLoad(&gameObject());
}

// Not over a screen that no banner will ever fill: once ads are bought off the
// gameplay manager hides the frame too (CheckNoAds, PurchaseNoAds).
void BannerFrame::Start() { ShowHideFrame(!GameplayManager::NoAdsPurchased); }

void BannerFrame::ShowHideFrame(bool control) {
  if (engine::GameObject* frame = bannerFrame.get()) frame->SetActive(control);
}

}  // namespace game
