#pragma once
// RefusedTapToast: what a tap that cannot be granted shows (too few coins for
// a skin, a gift with no key left, a skin already owned). A short message
// appears on the toast for `showSeconds` and the refused button flashes
// `flashColor` for `flashSeconds`; each refusal counts "ui.refusedTap".
// Timings are in real time, so they hold in slow motion and while paused.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shared/singleton.h"

#include <string_view>

namespace game {

class RefusedTapToast : public engine::Behaviour {
  ENGINE_COMPONENT(RefusedTapToast)

 public:
  static RefusedTapToast* Main() { return Singleton<RefusedTapToast>::Main(); }
  // Counts the refusal and, when the scene has a toast, shows it. `button` may be null.
  static void Refuse(std::string_view message, engine::GameObject* button);

  engine::Ref<engine::GameObject> toast;  // the message's panel, hidden between refusals
  engine::Ref<engine::Text> label;
  float showSeconds = 1.2f;
  float flashSeconds = 0.3f;
  engine::Vec4 flashColor{0.9f, 0.25f, 0.2f, 1.0f};

  void Awake() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

  void Show(std::string_view message, engine::GameObject* button);

 private:
  void EndFlash();

  float hideAt_ = -1.0f;
  float flashEndAt_ = -1.0f;
  engine::Ref<engine::Image> flashed_;
  engine::Vec4 flashedColor_{1.0f};
};

}  // namespace game
