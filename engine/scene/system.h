#pragma once
// A world-wide system (physics, animation, rendering) that the frame loop calls
// at its fixed points. Systems are created on first use through World::GetSystem.
#include <string>
#include <vector>

namespace engine {

class World;

class System {
 public:
  virtual ~System() = default;
  // Right after input is sampled, before any step or per-frame callback:
  // the UI canvas hit-tests this frame's press here.
  virtual void BeginFrame() {}
  // After the per-step callbacks of one fixed step: simulate, then deliver contacts.
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  // After the per-frame callbacks and routines: animation and IK.
  virtual void Animate(float /*deltaTime*/) {}
  // After the late callbacks: drawing (never called headless unless a renderer is installed).
  virtual void Render() {}
  // At the very end of the frame, after deferred destruction.
  virtual void EndFrame() {}
  // The world's validation pass: append one line per broken link this system
  // keeps (a body without its object, a collider on a freed body...).
  virtual void Validate(std::vector<std::string>& /*problems*/) const {}
};

}  // namespace engine
