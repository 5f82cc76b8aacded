/*
 * Answers a refused tap with a message panel and a colour flash on the button. Refuse counts the
 * tap and passes it to the scene's toast, Show sets two separate deadlines in unscaled time, and
 * Update ends each one once it is reached. A negative deadline means nothing is pending.
 */
#include "game/gameplay/refused_tap_toast.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "game/report/play_counter.h"

#include <string>

namespace game {

namespace {
const PlayCounter kRefusedTaps{"ui.refusedTap"};
}  // namespace

void RefusedTapToast::Refuse(std::string_view message, engine::GameObject* button) {
  kRefusedTaps.Add();
  if (RefusedTapToast* toast = Main()) toast->Show(message, button);
}

void RefusedTapToast::Awake() {
  Singleton<RefusedTapToast>::Store(this);
  if (engine::GameObject* panel = toast.get()) panel->SetActive(false);
}

void RefusedTapToast::VisitFields(engine::FieldVisitor& v) {
  v.Field("toast", toast);
  v.Field("label", label);
  v.Field("showSeconds", showSeconds);
  v.Field("flashSeconds", flashSeconds);
  v.Field("flashColor", flashColor);
}

void RefusedTapToast::Show(std::string_view message, engine::GameObject* button) {
  const float now = time().unscaledTime();
  if (engine::Text* text = label.get()) text->text = std::string(message);
  if (engine::GameObject* panel = toast.get()) panel->SetActive(true);
  // A new refusal restarts the wait: with 1.2 seconds, taps at 10.0 and 10.5 hide the panel at
  // 11.7.
  hideAt_ = now + showSeconds;
  // Must run before the colour is read below: a second tap on the same button in mid-flash would
  // otherwise save flashColor as the button's own colour and leave it tinted.
  EndFlash();  // a flash still running gives its colour back first
  if (button)
    if (engine::Image* image = button->GetComponent<engine::Image>()) {
      flashed_ = image;
      flashedColor_ = image->color;
      image->color = flashColor;
      flashEndAt_ = now + flashSeconds;
    }
  engine::log::Debug("Refused tap: {}", message);
}

void RefusedTapToast::Update() {
  const float now = time().unscaledTime();
  if (hideAt_ >= 0.0f && now >= hideAt_) {
    hideAt_ = -1.0f;
    if (engine::GameObject* panel = toast.get()) panel->SetActive(false);
  }
  if (flashEndAt_ >= 0.0f && now >= flashEndAt_) EndFlash();
}

void RefusedTapToast::EndFlash() {
  if (engine::Image* image = flashed_.get()) image->color = flashedColor_;
  flashed_ = {};
  flashEndAt_ = -1.0f;
}

}  // namespace game
