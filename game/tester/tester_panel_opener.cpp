#include "game/tester/tester_panel_opener.h"

#include "engine/scene/world.h"

#include <algorithm>

namespace game {

void TesterPanelOpener::VisitFields(engine::FieldVisitor& v) {
  v.Field("taps", taps);
  v.Field("withinSeconds", withinSeconds);
  v.Field("onOpen", onOpen);
}

void TesterPanelOpener::Tap() {
  // Real time: the throw's slow motion must not make the taps count as quicker.
  const double now = world().time().realtimeAsDouble();
  if (count_ == 0 || now - firstTapAt_ > withinSeconds) {
    count_ = 0;
    firstTapAt_ = now;
  }
  if (++count_ < std::max(1, taps)) return;
  count_ = 0;
  onOpen.Invoke();
}

}  // namespace game
