/*
 * Owns one World that advances only when a stepping call runs a frame. Pointer calls queue input
 * for the next frame and remember the position, so a Release without one lifts where the pointer
 * last was.
 */
#include "engine/app/headless_driver.h"

namespace engine {

HeadlessDriver::HeadlessDriver(uint64_t seed, int screenWidth, int screenHeight)
    : world_(std::make_unique<World>()) {
  // The generator is global and ResetWorld doesn't reseed it, so a new world continues the
  // sequence.
  Random::Global().Seed(seed);
  SetScreen(screenWidth, screenHeight);
}

void HeadlessDriver::SetScreen(int width, int height) {
  world_->screen().width = width;
  world_->screen().height = height;
}

void HeadlessDriver::ResetWorld() {
  // Copied by value, because the old world is destroyed before its successor is built.
  const Screen screen = world_->screen();
  world_.reset();
  world_ = std::make_unique<World>();
  world_->screen() = screen;
}

void HeadlessDriver::Step(float frameSeconds) { world_->RunFrame(frameSeconds); }

void HeadlessDriver::StepFrames(int frames, float frameSeconds) {
  for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void HeadlessDriver::StepSeconds(float seconds, float frameSeconds) {
  // The small margin keeps rounding in the summed time from costing an extra frame.
  const double end = world_->time().realtimeAsDouble() + seconds - 1e-6;
  while (world_->time().realtimeAsDouble() < end) Step(frameSeconds);
}

void HeadlessDriver::Press(Vec2 pixels) {
  pointer_ = pixels;
  world_->input().QueuePointerDown(pixels);
}

void HeadlessDriver::Move(Vec2 pixels) {
  pointer_ = pixels;
  world_->input().QueuePointerMove(pixels);
}

void HeadlessDriver::Release() { world_->input().QueuePointerUp(pointer_); }

void HeadlessDriver::Release(Vec2 pixels) {
  pointer_ = pixels;
  world_->input().QueuePointerUp(pixels);
}

void HeadlessDriver::Tap(Vec2 pixels, float frameSeconds) {
  Press(pixels);
  Step(frameSeconds);
  Release(pixels);
  Step(frameSeconds);
}

}  // namespace engine
