#include "game/monetisation/banner_frame.h"

#include "engine/scene/world.h"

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

void BannerFrame::Start() { ShowHideFrame(true); }

void BannerFrame::ShowHideFrame(bool control) {
  if (engine::GameObject* frame = bannerFrame.get()) frame->SetActive(control);
}

}  // namespace game
