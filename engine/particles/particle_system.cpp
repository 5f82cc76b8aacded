/*
 * Emits, moves and draws the particles of one emitter. Awake checks the authored values and seeds
 * the random source, and OnEnable joins the world's ParticleSimulation, which then calls Simulate
 * with each frame's time. Simulate ages the live particles first and spawns new ones after,
 * through SpawnMany and SpawnOne; Collect turns what is alive into quads for the render queue. The
 * emission state (cycle time, fractional carry, next burst) is reset by Play, while the particles
 * themselves outlive Stop and are dropped by Clear.
 */
#include "engine/particles/particle_system.h"

#include "engine/log/log.h"
#include "engine/particles/particle_simulation.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
// Below this a cycle would spin the emission loop for nothing.
constexpr float kShortestCycle = 0.01f;
// Upper limit for maxParticles, which in turn bounds the particle list and the scratch buffer.
constexpr int kMostParticles = 100000;
}  // namespace

void ParticleBurst::VisitFields(FieldVisitor& v) {
  v.Field("time", time);
  v.Field("count", count);
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
  v.Field("duration", duration);
  v.Field("looping", looping);
  v.Field("playOnAwake", playOnAwake);
  v.Field("startLifetime", startLifetime);
  v.Field("startSpeed", startSpeed);
  v.Field("startSize", startSize);
  v.Field("startColor", startColor);
  v.Field("startColorAlt", startColorAlt);
  v.Field("coneAngle", coneAngle);
  v.Field("radius", radius);
  v.Field("rateOverTime", rateOverTime);
  v.Field("bursts", bursts);
  v.Field("sizeOverLifetime", sizeOverLifetime);
  v.Field("colorOverLifetime", colorOverLifetime);
  v.Field("gravityModifier", gravityModifier);
  v.Field("drag", drag);
  v.Field("simulationSpace", simulationSpace);
  v.Field("maxParticles", maxParticles);
  v.Field("additive", additive);
  v.Field("maxScreenSize", maxScreenSize);
  v.Field("seed", seed);
  Renderer::VisitFields(v);
}

void ParticleSystem::Sanitize() {
  auto fix = [&](float& value, bool bad, float fallback, const char* field, const char* why) {
    if (!bad) return;
    log::Warn("ParticleSystem on \"{}\": {} of {} {}; using {}", name(), field, value, why, fallback);
    value = fallback;
  };
  // The tests are written as "not good" so that NaN, which fails every comparison, is replaced as
  // well.
  fix(duration, !(duration >= kShortestCycle && std::isfinite(duration)), 1.0f, "duration", "is not a cycle length");
  fix(rateOverTime, !(rateOverTime >= 0.0f && std::isfinite(rateOverTime)), 0.0f, "rateOverTime", "is not a rate");
  fix(startLifetime.x, !(startLifetime.x > 0.0f && std::isfinite(startLifetime.x)), 1.0f, "startLifetime",
      "is not a lifetime");
  // Falls back to x, which must already be repaired by the call above: (2, -1) becomes (2, 2).
  fix(startLifetime.y, !(startLifetime.y > 0.0f && std::isfinite(startLifetime.y)), startLifetime.x, "startLifetime",
      "is not a lifetime");
  fix(startSize.x, !(startSize.x >= 0.0f && std::isfinite(startSize.x)), 0.2f, "startSize", "is not a size");
  fix(startSize.y, !(startSize.y >= 0.0f && std::isfinite(startSize.y)), startSize.x, "startSize", "is not a size");
  fix(coneAngle, !std::isfinite(coneAngle), 25.0f, "coneAngle", "is not an angle");
  fix(drag, !(drag >= 0.0f && std::isfinite(drag)), 0.0f, "drag", "is not a drag");
  fix(maxScreenSize, !(maxScreenSize >= 0.0f && std::isfinite(maxScreenSize)), 0.5f, "maxScreenSize",
      "is not a share of the view");
  if (maxParticles < 0 || maxParticles > kMostParticles) {
    const int fallback = std::clamp(maxParticles, 0, kMostParticles);
    log::Warn("ParticleSystem on \"{}\": maxParticles of {} is outside 0..{}; using {}", name(), maxParticles,
              kMostParticles, fallback);
    maxParticles = fallback;
  }
  for (ParticleBurst& b : bursts)
    if (b.count < 0) {
      log::Warn("ParticleSystem on \"{}\": a burst of {} particles; using 0", name(), b.count);
      b.count = 0;
    }
  // The emission code walks the bursts with a single forward index, so a later time placed first
  // would hold back the ones behind it.
  std::stable_sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) {
    return a.time < b.time;
  });
}

void ParticleSystem::Awake() {
  Sanitize();
  const uint64_t index = world().GetSystem<ParticleSimulation>().NextSeedIndex();
  // The cast to 32 bits keeps a negative seed from sign-extending. The index separates emitters
  // with equal seeds, so the result depends on waking order.
  random_.Seed(static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ull + index);
}

void ParticleSystem::OnValidate() { Sanitize(); }

void ParticleSystem::OnEnable() {
  world().GetSystem<ParticleSimulation>().Add(this);
  lastOrigin_ = transform().position();
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  // The lookup may return null, in which case there is no list to leave.
  if (ParticleSimulation* s = world().FindSystem<ParticleSimulation>()) s->Remove(this);
  emitting_ = false;
  Clear();
}

void ParticleSystem::Play() {
  // Bursts must be in time order; code may have changed them since waking.
  std::stable_sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) {
    return a.time < b.time;
  });
  // Restarts the cycle but keeps particles already alive, so repeated plays add up until the cap.
  emitting_ = true;
  oneShot_ = false;
  cycleTime_ = 0.0f;
  rateCarry_ = 0.0f;
  nextBurst_ = 0;
  // Forgets where the emitter was before, so the first step doesn't smear particles along the path
  // from the old place.
  lastOrigin_ = transform().position();
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0.0f) SpawnMany(bursts[nextBurst_++].count, 0.0f);
}

void ParticleSystem::PlayOneShot() {
  Play();
  // Set after Play, which clears the flag.
  oneShot_ = true;
}

// Live particles go on moving and fading until their lifetimes end.
void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) { SpawnMany(count, 0.0f); }

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

// A count of zero or less spawns nothing, and whatever goes over the cap is dropped, not queued.
void ParticleSystem::SpawnMany(int count, float spread) {
  const size_t cap = static_cast<size_t>(std::max(0, maxParticles));
  for (int i = 0; i < count && particles_.size() < cap; ++i) {
    // Spread over the step just gone, oldest first, so a steady rate on a
    // moving emitter leaves an even trail instead of clumps a frame apart.
    const float along = spread > 0.0f ? (static_cast<float>(i) + 0.5f) / static_cast<float>(count) : 1.0f;
    // With count 4 and spread 0.1 the ages run 0.0875, 0.0625, 0.0375, 0.0125. With no spread,
    // along is 1: age 0 at the current position.
    SpawnOne(spread * (1.0f - along), along);
  }
}

void ParticleSystem::SpawnOne(float age, float along) {
  Particle p;
  // A direction inside the cone around +z, even over the cap it cuts from the sphere.
  const float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
  // Drawing the cosine evenly, not the angle, avoids crowding at the axis. An angle of 0 gives a
  // straight beam, 180 a full sphere.
  const float cosT = random_.Range(cosMax, 1.0f);
  const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
  const float phi = random_.Range(0.0f, 2.0f * kPi);
  const Vec3 dir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
  const Vec3 offset = radius > 0.0f ? random_.InsideUnitSphere() * radius : Vec3(0.0f);
  const float speed = random_.Range(startSpeed.x, startSpeed.y);
  p.lifetime = random_.Range(startLifetime.x, startLifetime.y);
  p.startSize = random_.Range(startSize.x, startSize.y);
  p.startColor = glm::mix(startColor, startColorAlt, random_.Value());
  if (simulationSpace == ParticleSpace::World) {
    const Quat r = transform().rotation();
    // along runs from 0 at the previous step's position to 1 at the present one.
    const Vec3 origin = glm::mix(transform().position(), lastOrigin_, 1.0f - along);
    p.position = origin + r * offset;
    p.velocity = r * dir * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  // Held just short of the lifetime, so a particle shorter-lived than the step still exists for
  // one frame.
  p.age = std::min(age, p.lifetime * 0.999f);
  p.position += p.velocity * p.age;
  Refresh(p);
  particles_.push_back(p);
}

void ParticleSystem::Refresh(Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // An empty curve evaluates to 0 and would hide the particle, so it is taken as a constant 1.
  p.size = p.startSize * (sizeOverLifetime.keys().empty() ? 1.0f : sizeOverLifetime.Evaluate(t));
  p.color = p.startColor * colorOverLifetime.Evaluate(t);
}

void ParticleSystem::Simulate(float dt) {
  if (!(dt > 0.0f)) return;
  // Existing particles move before new ones spawn, because a newcomer already carries its share of
  // this step in its age.
  if (!particles_.empty()) {
    Vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    // Local positions turn with the emitter, so gravity is brought into its frame to keep pulling
    // down in the world.
    if (simulationSpace == ParticleSpace::Local) gravity = transform().InverseTransformDirection(gravity);
    // Strong drag or a long step stops the particle at 0; a negative factor would throw it
    // backwards.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
      Particle& p = particles_[i];
      p.age += dt;
      if (p.age >= p.lifetime) {
        // Swap-remove: the order changes, but the same way every run.
        p = particles_.back();
        particles_.pop_back();
        // The index stays put, since the particle moved into this slot hasn't been stepped yet.
        continue;
      }
      p.velocity = (p.velocity + gravity * dt) * keep;
      p.position += p.velocity * dt;
      Refresh(p);
      ++i;
    }
  }
  if (emitting_) {
    // Code can change duration after it was checked; a cycle of 0 would never use up the remaining
    // time, and the loop below would not end.
    const float cycle = std::max(duration, kShortestCycle);
    float left = dt;
    // Up to the end of the cycle at a time; the loop goes round only when the
    // cycle ends inside this step, and then with less time left.
    while (emitting_ && left > 0.0f) {
      const float t0 = cycleTime_;
      const bool ends = t0 + left >= cycle;
      const float t1 = ends ? cycle : t0 + left;
      const float span = ends ? cycle - t0 : left;
      // Whole particles are taken and the fraction kept. At 10 a second and steps of 0.016, each
      // step adds 0.16, so the first particle comes on the seventh.
      rateCarry_ += rateOverTime * span;
      const int due = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(due);
      SpawnMany(due, span);
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= t1) SpawnMany(bursts[nextBurst_++].count, 0.0f);
      left = ends ? left - span : 0.0f;
      cycleTime_ = t1;
      if (ends) {
        if (looping && !oneShot_) {
          cycleTime_ = 0.0f;
          nextBurst_ = 0;
          // Bursts at time 0 belong to the new cycle's start, so they fire now even if the step
          // has no time left.
          while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0.0f)
            SpawnMany(bursts[nextBurst_++].count, 0.0f);
        } else {
          emitting_ = false;
        }
      }
    }
  }
  // Updated after spawning, which still needed the previous position for its blend.
  lastOrigin_ = transform().position();
}

void ParticleSystem::Collect(RenderQueue& queue, const Camera& camera) {
  if (particles_.empty()) return;
  scratch_.resize(particles_.size());
  Vec3 centre(0.0f);
  const bool local = simulationSpace == ParticleSpace::Local;
  const Transform& t = transform();
  // The tallest a particle may be drawn: a share of the view height at its
  // distance (here on the CPU, so the vertex stage stays as small as it can).
  const Vec3 eye = camera.transform().position(), forward = camera.transform().forward();
  // View height per unit of distance. A 60 degree field of view gives about 1.155, so at distance
  // 10 a share of 0.5 caps the size near 5.77.
  const float perDistance = camera.orthographic ? 0.0f : 2.0f * std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
  const float flat = camera.orthographic ? 2.0f * camera.orthographicSize : 0.0f;
  const bool capped = maxScreenSize > 0.0f;
  for (size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    const Vec3 at = local ? t.TransformPoint(p.position) : p.position;
    float size = p.size;
    // Depth is measured along the view direction and floored at 0, so in perspective a capped
    // particle behind the camera shrinks to nothing.
    if (capped) size = std::min(size, maxScreenSize * (perDistance * std::max(glm::dot(at - eye, forward), 0.0f) + flat));
    scratch_[i] = {at, size, p.color};
    centre += at;
  }
  // The early return guarantees at least one particle here. The average position goes to the queue
  // as the place of the whole batch.
  centre /= static_cast<float>(particles_.size());
  static const std::shared_ptr<Material> kNone;
  queue.AddParticles(MaterialAt(0, kNone), additive, scratch_.data(), scratch_.size(), centre);
}

}  // namespace engine
