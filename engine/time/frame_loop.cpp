// The frame loop of a world. One frame:
//  1. input is sampled (then the systems' BeginFrame: UI hit testing);
//  2. fixed steps while the accumulator holds one: per-step callbacks, the
//     systems' step (physics and contacts), then routines waiting for a step;
//  3. per-frame callbacks, then routines waiting for a frame or for seconds;
//  4. animation;
//  5. late callbacks, then drawing;
//  6. routines waiting for the end of the frame, then freeing some of the
//     objects destroyed in earlier frames, deferred destruction, then a scene
//     load asked for during the frame.
#include "engine/scene/world.h"

namespace engine {

void World::RunFrame(float realDeltaSeconds) {
  MakeCurrent();
  input_.BeginFrame();
  time_.BeginFrame(realDeltaSeconds);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();

  while (time_.NextFixedStep()) {
    // Latched by NextFixedStep: a callback that changes the step changes the next one.
    const float step = time_.fixedDeltaTime();
    Dispatch(&Behaviour::FixedUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(step);
    routines_.ResumeAfterFixedStep();
    time_.EndFixedStep();
  }

  Dispatch(&Behaviour::Update);
  routines_.ResumeFrameWaits();

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate(time_.deltaTime());

  Dispatch(&Behaviour::LateUpdate);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();

  routines_.ResumeEndOfFrame();
  FreeDestroyed(kFreedPerFrame);  // before this frame's: those are freed from the next frame on
  ProcessDestroyQueue();
  if (pendingSceneLoad_) {
    // Taken out first: the load may ask for another, which waits for the next frame.
    auto load = std::move(pendingSceneLoad_);
    pendingSceneLoad_ = nullptr;
    load(*this);
  }
  CompactDispatch();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
}

}  // namespace engine
