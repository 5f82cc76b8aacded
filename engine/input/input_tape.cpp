#include "engine/input/input_tape.h"

#include "engine/log/log.h"

namespace engine {

void InputTape::Add(const InputEvent& event) {
  if (overflowed_) return;
  if (events_.size() >= cap_) {
    // A part of a recording would not replay the run: keep none of it.
    log::Warn("input tape: more than {} events; the recording is dropped", cap_);
    overflowed_ = true;
    events_.clear();
    events_.shrink_to_fit();
    return;
  }
  events_.push_back(event);
}

void InputTape::Clear() {
  events_.clear();
  overflowed_ = false;
}

}  // namespace engine
