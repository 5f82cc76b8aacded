/*
 * Holds the emitters to step as plain pointers in the order they were added; ParticleSystem adds
 * itself when enabled and removes itself when disabled.
 */
#include "engine/particles/particle_simulation.h"

#include "engine/particles/particle_system.h"

#include <algorithm>

namespace engine {

void ParticleSimulation::Animate(float deltaTime) {
  if (deltaTime <= 0.0f) return;
  for (ParticleSystem* e : emitters_) e->Simulate(deltaTime);
}

void ParticleSimulation::Add(ParticleSystem* emitter) {
  // A second entry would step the emitter twice a frame and count its particles twice.
  if (std::find(emitters_.begin(), emitters_.end(), emitter) == emitters_.end()) emitters_.push_back(emitter);
}

void ParticleSimulation::Remove(ParticleSystem* emitter) {
  emitters_.erase(std::remove(emitters_.begin(), emitters_.end(), emitter), emitters_.end());
}

int ParticleSimulation::liveParticles() const {
  int n = 0;
  for (const ParticleSystem* e : emitters_) n += e->particleCount();
  return n;
}

}  // namespace engine
