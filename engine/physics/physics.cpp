/*
 * Forwards static physics calls to a PhysicsWorld and registers the module's content types.
 * Queries, layer rules and gravity look up the current world on every call, so the same call can
 * reach another simulation once the current world changes. The collider pair rules instead take
 * the world from their first collider. Nothing is cached here.
 */
#include "engine/physics/physics.h"

#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/physic_material_loader.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"

namespace engine {

// Null only when no world is current, which also logs a warning; callers then fall back to a
// neutral result.
PhysicsWorld* Physics::Current() {
  World* w = World::Current();
  if (!w) {
    log::Warn("physics query without a current world");
    return nullptr;
  }
  return &w->GetSystem<PhysicsWorld>();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* pw = Current();
  // Without a world this returns false and leaves `hit` as the caller passed it.
  return pw && pw->Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  // The full query still needs somewhere to write, so this overload fills a local hit and drops
  // it.
  RaycastHit hit;
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  PhysicsWorld* pw = Current();
  return pw ? pw->RaycastAll(ray, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  // Goes through the collider's own world, so this works with no current world set.
  a.world().GetSystem<PhysicsWorld>().IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  return a.world().GetSystem<PhysicsWorld>().GetIgnoreCollision(a, b);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  // Without a world the rule is dropped, not kept for a later one.
  if (PhysicsWorld* pw = Current()) pw->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* pw = Current();
  return pw && pw->GetIgnoreLayerCollision(a, b);
}

Vec3 Physics::gravity() {
  PhysicsWorld* pw = Current();
  // Earth-like gravity stands in when there is no world, so callers still get a usable down
  // direction.
  return pw ? pw->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vec3& g) {
  if (PhysicsWorld* pw = Current()) pw->SetGravity(g);
}

// Content that names these components or materials can be resolved only after this has run.
void RegisterPhysicsComponents() {
  ComponentRegistry::Register<Rigidbody>();
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<SphereCollider>();
  ComponentRegistry::Register<CapsuleCollider>();
  ComponentRegistry::Register<FixedJoint>();
  ComponentRegistry::Register<CharacterJoint>();
  RegisterPhysicMaterialLoader();
}

}  // namespace engine
