#pragma once
// Steps every enabled particle emitter of a world once a frame, on scaled
// frame time, after the per-frame callbacks (so an emitter played in Update
// emits that same frame). Headless worlds step it too.
#include "engine/scene/system.h"

#include <cstdint>
#include <vector>

namespace engine {

class ParticleSystem;
class World;

class ParticleSimulation final : public System {
 public:
  explicit ParticleSimulation(World&) {}

  void Animate(float deltaTime) override;

  void Add(ParticleSystem* emitter);
  void Remove(ParticleSystem* emitter);
  // A different number for every emitter woken in this world, in waking order,
  // so emitters sharing an authored seed still scatter differently.
  uint64_t NextSeedIndex() { return seedIndex_++; }

  const std::vector<ParticleSystem*>& emitters() const { return emitters_; }
  int liveParticles() const;

 private:
  std::vector<ParticleSystem*> emitters_;
  uint64_t seedIndex_ = 0;
};

}  // namespace engine
