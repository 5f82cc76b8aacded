#pragma once
// The physics system of one world, on Bullet. It steps the simulation exactly
// once per fixed step, keeps bodies and transforms in step both ways, and
// delivers the contact events gathered during the step after it:
//  - before the step: structural changes (colliders, bodies, joints), objects
//    moved by code are pushed to their bodies, pending moves, forces, gravity,
//    drag, freeze flags and the angular speed cap are applied;
//  - the step itself;
//  - after it: dynamic bodies write their pose back to their objects, broken
//    joints are removed, then enter/stay/exit callbacks run.
// Components reach it through world.GetSystem<PhysicsWorld>(); game code
// usually goes through the free functions of engine/physics/physics.h.
#include "engine/math/ray.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/system.h"
#include "engine/scene/tags.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class World;

namespace physics_detail {
struct Impl;
}

class PhysicsWorld final : public System {
 public:
  // Every layer but "Ignore Raycast".
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
  static constexpr uint32_t kAllLayers = ~0u;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Solver passes a step (Bullet's default is ten): the solver is the step's
  // largest cost, and at six the ragdolls, joints and piles still hold.
  static constexpr int kSolverIterations = 6;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float fixedDeltaTime) override;
  // One line per broken link between the simulation and the scene: a Bullet
  // object whose body or collider is gone, a collider held by a body other
  // than the one found on its object or its nearest ancestor, a joint on a
  // body that left, a stale pair. Changes waiting for the next step are not
  // problems. Walks the scene: for tests and debugging, not for every frame.
  void Validate(std::vector<std::string>& problems) const override;

  World& world() const { return world_; }

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);
  // Whether queries see triggers when they do not say (QueryTriggerInteraction::UseGlobal).
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // --- filtering ---
  // Layers are indices 0..31 (engine::Layers); out-of-range indices are ignored.
  // A world starts from the project's table (LayerCollisionTable::Default());
  // these change this world's copy. Setting a rule already in place does nothing.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

  // --- queries ---
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  bool Raycast(const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                     uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Applies pending structural changes and transforms moved by code, so
  // queries see the scene as it is now. Queries call it themselves.
  void SyncTransforms();

  // --- figures ---
  size_t bodyCount() const;
  size_t colliderCount() const;
  size_t jointCount() const;
  uint64_t stepCount() const { return stepCount_; }
  // Wall-clock seconds the last step took, for the frame-time overlay (read
  // only for display: nothing in the simulation depends on it).
  double lastStepSeconds() const { return lastStepSeconds_; }
  // Touching pairs (collisions and trigger overlaps) after the last step.
  size_t contactPairCount() const;

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class Joint;
  friend struct physics_detail::Impl;
  // SyncTransforms for a query on these layers: what it cannot meet waits.
  void SyncForQuery(uint32_t layerMask);

  World& world_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers_ = true;
  uint64_t stepCount_ = 0;
  double lastStepSeconds_ = 0;
  std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace engine
