#pragma once
// Start-up registration of the particle emitter: its component type for
// content files and its bound methods ("Play", "PlayOneShot", "Stop",
// "Clear", "Emit" with a count) for authored action lists.
namespace engine {

void RegisterParticleComponents();

}  // namespace engine
