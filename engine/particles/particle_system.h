#pragma once
// A particle emitter. It emits at a rate over its cycle and in bursts at
// chosen times, each particle leaving inside a cone around the object's +z
// at a start speed, size and colour picked between two ends; over its life
// the size follows `sizeOverLifetime` and the colour `colorOverLifetime`
// (both multiply the start values), and gravity pulls by `gravityModifier`.
// Particles live in world space (they stay where they were emitted when the
// object moves) or in the object's space (they move with it).
//
// The simulation steps on scaled frame time (ParticleSimulation), headless
// too, drawing from the emitter's own seeded random source so a run repeats
// exactly and the shared source the game draws from is left alone. Drawn as
// one instanced batch of camera-facing squares in the blended pass.
#include "engine/math/random.h"
#include "engine/render/renderer.h"

#include <vector>

namespace engine {

enum class ParticleSpace { Local, World };
ENGINE_ENUM_NAMES(ParticleSpace, {ParticleSpace::Local, "Local"}, {ParticleSpace::World, "World"})

// `count` particles at once when the cycle reaches `time` seconds.
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
  void VisitFields(FieldVisitor& v);
};

struct Particle {
  Vec3 position{0.0f};  // in the simulation space
  Vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 1.0f;
  Vec4 startColor{1.0f};
  // Follow the curves; refreshed every step.
  float size = 1.0f;
  Vec4 color{1.0f};
};

class ParticleSystem final : public Renderer {
  ENGINE_COMPONENT(ParticleSystem)

 public:
  // --- authored ---
  float duration = 1.0f;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;  // plays whenever it is enabled
  // Ranges: each particle picks a value between x and y.
  Vec2 startLifetime{1.0f, 1.0f};
  Vec2 startSpeed{2.0f, 2.0f};
  Vec2 startSize{0.2f, 0.2f};
  Vec4 startColor{1.0f};
  Vec4 startColorAlt{1.0f};  // each particle's start colour lies between the two
  float coneAngle = 25.0f;   // degrees from the object's +z; 180 throws everywhere
  float radius = 0.0f;       // particles start inside a ball of this radius
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  AnimationCurve sizeOverLifetime;  // over the life 0..1, times the start size; no keys: 1
  Gradient colorOverLifetime;       // over the life 0..1, times the start colour
  float gravityModifier = 0.0f;     // 1 falls at 9.81 m/s²
  float drag = 0.0f;                // fraction of the speed lost per second
  ParticleSpace simulationSpace = ParticleSpace::Local;
  int maxParticles = 1000;
  bool additive = false;  // adds light (sparks) instead of covering (dust)
  float maxScreenSize = 0.5f;  // no particle drawn taller than this share of the view (0: no limit)
  int seed = 1;

  // --- playing ---
  // Starts the cycle from its beginning (bursts at time 0 go at once); live
  // particles carry on.
  void Play();
  // One cycle and no more, even on a looping emitter.
  void PlayOneShot();
  // No more emission; live particles finish their lives.
  void Stop();
  // Removes every live particle.
  void Clear();
  // `count` particles now, playing or not (up to maxParticles).
  void Emit(int count);

  bool isEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool isAlive() const { return emitting_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  Vec3 WorldPosition(const Particle& p) const;
  // Seconds into the current cycle.
  float cycleTime() const { return cycleTime_; }

  // One step of `deltaTime` game seconds (ParticleSimulation calls it every frame).
  void Simulate(float deltaTime);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;
  void Collect(RenderQueue& queue, const Camera& camera) override;
  void VisitFields(FieldVisitor& v) override;

 private:
  // `age`: seconds already lived; `along`: how far through the step it left
  // (0 at the step's start), for where a moving emitter was.
  void SpawnOne(float age, float along);
  // `count` particles (up to maxParticles) spread evenly over the last `spread` seconds.
  void SpawnMany(int count, float spread);
  void Refresh(Particle& p) const;
  // Fixes nonsense authored values with one log line each.
  void Sanitize();

  std::vector<Particle> particles_;
  std::vector<ParticleInstance> scratch_;
  Random random_;
  Vec3 lastOrigin_{0.0f};  // the object's position at the last step
  float cycleTime_ = 0.0f;
  float rateCarry_ = 0.0f;  // part of a particle owed by the rate
  size_t nextBurst_ = 0;
  bool emitting_ = false;
  bool oneShot_ = false;
};

}  // namespace engine
