/*
 * Advances a world's clocks once a frame and hands out the scaled time in fixed steps. BeginFrame
 * feeds the accumulator and each successful NextFixedStep draws one step from it; the caller must
 * close that step with EndFixedStep, since time() and deltaTime() read the fixed clock until then.
 * A setter that refuses a value leaves the old one in place.
 */
#include "engine/time/time.h"

#include "engine/debug/guard.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Time::SetTimeScale(float scale) {
  if (!debug::Accept(std::isfinite(scale) && scale >= 0.0f, "time scale {} refused; keeping {}", scale, timeScale_))
    return;
  if (paused_) {
    resumeScale_ = scale;
    return;
  }
  timeScale_ = scale;
}

void Time::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    resumeScale_ = timeScale_;
    timeScale_ = 0.0f;
  } else {
    timeScale_ = resumeScale_;
  }
}

void Time::SetFixedDeltaTime(float seconds) {
  if (!debug::Accept(std::isfinite(seconds) && seconds >= 0.0f, "fixed step {} s refused; keeping {} s", seconds,
                     fixedDeltaTime_))
    return;
  fixedDeltaTime_ = std::max(seconds, 0.0001f);
}

void Time::SetMaximumDeltaTime(float seconds) {
  if (!debug::Accept(std::isfinite(seconds) && seconds > 0.0f, "maximum frame time {} s refused; keeping {} s",
                     seconds, maximumDeltaTime_))
    return;
  maximumDeltaTime_ = seconds;
}

void Time::BeginFrame(float realDeltaSeconds) {
  if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0.0f) realDeltaSeconds = 0.0f;
  ++frameCount_;
  realtime_ += realDeltaSeconds;
  if (!paused_) waitRealtime_ += realDeltaSeconds;
  unscaledDeltaTime_ = std::min(realDeltaSeconds, maximumDeltaTime_);
  unscaledTime_ += unscaledDeltaTime_;
  // With a 0.5 s frame, a cap of 1/3 s and a scale of 0.5, this gives about 0.167 s: eight steps
  // of 0.02 s, the rest staying in the accumulator.
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
}

bool Time::NextFixedStep() {
  // A little slack so that 0.02 s frames with a 0.02 s step never skip a step to rounding.
  if (accumulator_ + 1e-7 < fixedDeltaTime_) return false;
  stepDeltaTime_ = fixedDeltaTime_;
  // The slack can leave this a hair below zero, which the next frame's time makes up.
  accumulator_ -= stepDeltaTime_;
  fixedTime_ += stepDeltaTime_;
  inFixedStep_ = true;
  return true;
}

}  // namespace engine
