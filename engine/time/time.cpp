#include "engine/time/time.h"

#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) {
    log::Warn("time scale {} refused; keeping {}", scale, timeScale_);
    return;
  }
  timeScale_ = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
  if (!std::isfinite(seconds)) return;
  fixedDeltaTime_ = std::max(seconds, 0.0001f);
}

void Time::SetMaximumDeltaTime(float seconds) {
  if (std::isfinite(seconds) && seconds > 0.0f) maximumDeltaTime_ = seconds;
}

void Time::BeginFrame(float realDeltaSeconds) {
  if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0.0f) realDeltaSeconds = 0.0f;
  ++frameCount_;
  realtime_ += realDeltaSeconds;
  unscaledDeltaTime_ = std::min(realDeltaSeconds, maximumDeltaTime_);
  unscaledTime_ += unscaledDeltaTime_;
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
}

bool Time::NextFixedStep() {
  // A little slack so that 0.02 s frames with a 0.02 s step never skip a step to rounding.
  if (accumulator_ + 1e-7 < fixedDeltaTime_) return false;
  accumulator_ -= fixedDeltaTime_;
  fixedTime_ += fixedDeltaTime_;
  inFixedStep_ = true;
  return true;
}

}  // namespace engine
