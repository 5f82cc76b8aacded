/*
 * Makes the emitter known to the component registry and ties its playback methods to text names.
 */
#include "engine/particles/particle_components.h"

#include "engine/actions/action_list.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/component_registry.h"

namespace engine {

void RegisterParticleComponents() {
  ComponentRegistry::Register<ParticleSystem>();
  // Action lists look methods up by these strings, so renaming one breaks the content that uses
  // it.
  MethodRegistry::Add<ParticleSystem>("Play", &ParticleSystem::Play);
  MethodRegistry::Add<ParticleSystem>("PlayOneShot", &ParticleSystem::PlayOneShot);
  MethodRegistry::Add<ParticleSystem>("Stop", &ParticleSystem::Stop);
  MethodRegistry::Add<ParticleSystem>("Clear", &ParticleSystem::Clear);
  MethodRegistry::Add<ParticleSystem>("Emit", &ParticleSystem::Emit);
}

}  // namespace engine
