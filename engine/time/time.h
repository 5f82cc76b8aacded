#pragma once
// The clocks of one world. Game time and frame time are scaled by the time
// scale; real time is not. Inside per-step and contact callbacks deltaTime()
// reads as the fixed step and time() as the fixed clock.
#include <cstdint>

namespace engine {

class Time {
 public:
  float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  float deltaTime() const { return inFixedStep_ ? stepDeltaTime_ : deltaTime_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  uint64_t frameCount() const { return frameCount_; }
  bool inFixedTimeStep() const { return inFixedStep_; }

  float timeScale() const { return timeScale_; }
  // Negative or non-finite scales are refused (kept at the previous value).
  void SetTimeScale(float scale);

  // Inside a step: the length of the step being run, fixed when it began.
  // Elsewhere: the length the next step will have.
  float fixedDeltaTime() const { return inFixedStep_ ? stepDeltaTime_ : fixedDeltaTime_; }
  // Takes effect at the next step, even when set inside one. Values below
  // 0.0001 s are raised to it; negative or non-finite ones are refused.
  void SetFixedDeltaTime(float seconds);

  // Longest frame the clocks will advance by; longer frames are cut to it.
  // Values that are not positive and finite are refused.
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float seconds);

  // The frame rate the application loop aims for; -1 means as fast as it can.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  double frameTimeAsDouble() const { return time_; }
  double realtimeAsDouble() const { return realtime_; }

  // A paused game: the time scale holds at 0 (a scale set meanwhile is kept
  // for the resume) and real-time waits stand still with it; the unscaled
  // clocks go on, for what animates the pause screen itself.
  bool paused() const { return paused_; }
  void SetPaused(bool paused);
  // Real time less the time spent paused: the clock of real-time waits.
  double waitRealtimeAsDouble() const { return waitRealtime_; }

  // --- driven by the frame loop ---
  void BeginFrame(float realDeltaSeconds);
  // True while another fixed step is due; advances the fixed clock when it is
  // and fixes that step's length, so a change made inside waits for the next.
  bool NextFixedStep();
  void EndFixedStep() { inFixedStep_ = false; }

 private:
  double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0, waitRealtime_ = 0;
  bool paused_ = false;
  float resumeScale_ = 1;
  double accumulator_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = 0.02f;
  float stepDeltaTime_ = 0.02f;  // the step being run
  float maximumDeltaTime_ = 1.0f / 3.0f;
  int targetFrameRate_ = -1;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
