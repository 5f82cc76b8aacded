#pragma once
// A component that the world calls every frame and every physics step while
// it is enabled on an active object.
#include "engine/scene/component.h"

#include <cstddef>

namespace engine {

class Behaviour : public Component {
 public:
  // Runs once, before this behaviour's first Update, FixedUpdate or LateUpdate.
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  // The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}

  bool started() const { return started_; }

 private:
  friend class World;
  bool IsDispatched() const final { return true; }
  void OnEffectiveChanged(bool active) final;

  bool started_ = false;
  bool startQueued_ = false;
  static constexpr size_t kNotListed = static_cast<size_t>(-1);
  size_t dispatchIndex_ = kNotListed;
};

}  // namespace engine
