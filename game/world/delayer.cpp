/*
 * Awake settles the delay; each OnEnable then hides the first child and starts a routine that
 * shows it again. The routine handle is kept so that a new wait replaces the old one.
 */
#include "game/world/delayer.h"

#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "services/services.h"

#include <cmath>

namespace game {

void Delayer::VisitFields(engine::FieldVisitor& v) { v.Field("remoteName", remoteName); }

void Delayer::Awake() {
  const float remote = services::Services::GetRemoteConfig().GetFloat(remoteName, delayAmount_);
  // Saved before the member is overwritten: a negative, infinite or NaN remote value falls back to
  // it, while 0 is accepted.
  const float fallback = delayAmount_;
  delayAmount_ = remote;
  engine::debug::Replace(delayAmount_, std::isfinite(remote) && remote >= 0.0f, fallback,
                         "Delayer on '{}': remote delay \"{}\" of {} is not a time; using {} s", gameObject().name(),
                         remoteName, remote, fallback);
}

void Delayer::OnEnable() {
  if (transform().childCount() == 0) {
    engine::log::Warn("Delayer on '{}': no child to show after the delay", gameObject().name());
    return;
  }
  // A wait left from an earlier enable would show the child too early.
  StopRoutine(delayRoutine_);
  engine::GameObject& content = transform().GetChild(0)->gameObject();
  content.SetActive(false);
  delayRoutine_ = StartRoutine(ShowLater(&content));
}

engine::Routine Delayer::ShowLater(engine::Ref<engine::GameObject> content) {
  co_await engine::WaitRealSeconds{delayAmount_};
  // Resolved only after the wait, since the child may be gone by then.
  if (engine::GameObject* shown = content.get()) shown->SetActive(true);
}

}  // namespace game
