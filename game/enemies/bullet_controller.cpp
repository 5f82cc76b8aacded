/*
 * Moves a bullet's fate along from flight to contact. Each fixed step sweeps the path ahead for a
 * weapon or the player, because a fast bullet could step over both, while slower ones are left to
 * the collision and trigger callbacks. Sweep and callbacks alike end a weapon contact in Deflect,
 * which sets deflected_; from then on the sweep stops and touching the player no longer counts as
 * a hit.
 */
#include "game/enemies/bullet_controller.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/tags.h"
#include "engine/scene/world.h"
#include "game/enemies/template_copy.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/world/map_controller.h"

namespace game {

namespace {
const PlayCounter kDeflected{"bullet.deflected"};

uint32_t LayerBit(std::string_view name) {
  const int layer = engine::Layers::NameToLayer(name);
  // An unknown layer name adds no bits, as shifting by a negative index would be undefined.
  return layer >= 0 ? (1u << layer) : 0u;
}
}  // namespace

void BulletController::VisitFields(engine::FieldVisitor& v) { v.Field("hitParticle", hitParticle); }

void BulletController::Awake() {
  body_ = GetComponent<engine::Rigidbody>();
  collider_ = GetComponent<engine::Collider>();
}

void BulletController::FixedUpdate() {
  engine::Rigidbody* body = body_.get();
  if (deflected_ || !body) return;
  const engine::Vec3 velocity = body->velocity();
  const float travel = glm::length(velocity) * time().fixedDeltaTime();
  // Slow enough that overlaps cannot be stepped over: the contacts see it.
  const float reach = collider_ ? 0.5f * collider_->bounds().size().x : 0.0f;
  // At 40 m/s and a 0.02 s step the travel is 0.8 m; a bullet 0.2 m wide has a reach of 0.1 m, so
  // it is swept. A bullet at rest returns here, so the ray gets a real direction.
  if (!(travel > reach)) return;
  const engine::Vec3 from = body->position();
  const engine::Ray path(from, velocity);
  const uint32_t mask = LayerBit(layers::kWeapon) | LayerBit(layers::kPlayer);
  auto& physics = world().GetSystem<engine::PhysicsWorld>();
  for (const engine::RaycastHit& hit :
       physics.RaycastAll(path, travel + reach, mask, engine::QueryTriggerInteraction::Collide)) {
    engine::Collider* other = hit.collider;
    if (!other || other == collider_.get()) continue;
    engine::GameObject& object = other->gameObject();
    if (object.CompareTag(tags::kWeapon)) {
      // Met this step: knocked away now, from where it touches.
      body->SetPosition(from + path.direction * std::max(0.0f, hit.distance - reach));
      Deflect(*other);
      return;
    }
    if (object.CompareTag(tags::kPlayer)) {
      // Brought up to the player's surface, where this step's overlap test
      // finds it, instead of beyond a thin player.
      body->SetPosition(from + path.direction * hit.distance);
      return;
    }
  }
}

void BulletController::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.collider && collision.collider->gameObject().CompareTag(tags::kWeapon)) Deflect(*collision.collider);
}

void BulletController::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  if (object.CompareTag(tags::kWeapon)) {
    Deflect(other);
  } else if (!deflected_ && object.CompareTag(tags::kPlayer) && body_) {
    Hit(body_->position());
  }
}

// Keeps the speed and changes only the direction: touched 0.1 m straight below its centre at 20
// m/s, it leaves upward at 20 m/s. Gravity then takes hold and the collider turns solid.
void BulletController::Deflect(engine::Collider& weapon) {
  engine::Rigidbody* body = body_.get();
  if (!body) return;
  gameObject().SetTag(tags::kUntagged);
  const int obstacle = engine::Layers::NameToLayer(layers::kObstacle);
  if (obstacle >= 0) gameObject().SetLayer(obstacle);
  const engine::Vec3 at = body->position();
  const engine::Vec3 touch = weapon.ClosestPoint(at);
  // Read before SetVelocity below overwrites it.
  const float speed = glm::length(body->velocity());
  engine::Vec3 away = engine::SafeNormalize(at - touch);
  // A centre already inside the weapon has no surface direction: straight back.
  if (glm::length(away) == 0.0f) away = engine::SafeNormalize(-body->velocity());
  if (glm::length(away) == 0.0f) away = engine::axis::kUp;
  body->SetRotation(engine::LookRotation(away));
  body->SetVelocity(away * speed);
  body->SetUseGravity(true);
  if (collider_) collider_->SetIsTrigger(false);
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
  // Weapon contacts can come here again after the first, so the count goes up only while the flag
  // is still unset.
  if (!deflected_) kDeflected.Add();
  deflected_ = true;
  Hit(touch);
}

// Without a template there are no sparks; without a map they are created with no parent.
void BulletController::Hit(const engine::Vec3& at) {
  const auto sparks = enemy_detail::LoadTemplate(hitParticle);
  if (!sparks) return;
  MapController* map = MapController::Main();
  sparks->Instantiate(world(), at, engine::kIdentity, map ? &map->transform() : nullptr);
}

}  // namespace game
