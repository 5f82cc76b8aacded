#include "game/monetisation/banner_frame.h"

namespace game {

void BannerFrame::Start() { ShowHideFrame(true); }

void BannerFrame::ShowHideFrame(bool control) {
  if (engine::GameObject* frame = bannerFrame.get()) frame->SetActive(control);
}

}  // namespace game
