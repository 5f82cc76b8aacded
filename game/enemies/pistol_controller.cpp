/*
 * Fires bullets from an enemy's pistol, level with the ground and towards the player's position at
 * that moment. Awake first makes sure of a usable speed. Shoot then loads the bullet template,
 * works out a flat heading from the muzzle, creates the bullet under the map and sets its velocity
 * once; nothing here steers it afterwards. The muzzle flash comes last and is optional.
 */
#include "game/enemies/pistol_controller.h"

#include "engine/debug/guard.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/player_link.h"
#include "game/enemies/template_copy.h"
#include "game/report/play_counter.h"
#include "game/world/map_controller.h"

#include <cmath>

namespace game {

namespace {
const PlayCounter kFired{"bullet.fired"};
}  // namespace

void PistolController::VisitFields(engine::FieldVisitor& v) {
  v.Field("bulletPrefab", bulletPrefab);
  v.Field("spawnPivot", spawnPivot);
  v.Field("bulletSpeed", bulletSpeed);
  v.Field("shootParticle", shootParticle);
}

void PistolController::Awake() {
  // Zero, negative, infinite and NaN speeds give way to the default of 8 m/s before a shot can use
  // them.
  engine::debug::Replace(bulletSpeed, std::isfinite(bulletSpeed) && bulletSpeed > 0.0f, kDefaultBulletSpeed,
                         "PistolController on '{}': bulletSpeed {} is not a positive speed; using {} m/s",
                         gameObject().name(), bulletSpeed, kDefaultBulletSpeed);
}

engine::GameObject* PistolController::Shoot() {
  const auto bullet = enemy_detail::LoadTemplate(bulletPrefab);
  if (!bullet) {
    if (!toldNoBullet_)
      engine::log::Error("PistolController on '{}': no bullet template ('{}'); the pistol does not fire",
                         gameObject().name(), bulletPrefab.path);
    toldNoBullet_ = true;
    return nullptr;
  }
  engine::Rigidbody* player = enemy_detail::PlayerBody();
  if (!player) return nullptr;  // nobody to aim at
  const engine::Vec3 muzzle = spawnPivot ? spawnPivot->position() : transform().position();
  // Flat across the ground, whatever the height difference.
  engine::Vec3 heading = player->position() - muzzle;
  // Height is dropped before normalising, so the full speed goes along the ground. An offset of
  // (3, -1, 4) becomes (0.6, 0, 0.8), and at 8 m/s the velocity is (4.8, 0, 6.4).
  heading.y = 0.0f;
  heading = engine::SafeNormalize(heading);
  // The player straight above or below the muzzle leaves no flat direction. The pistol's own
  // forward is tried next, and the world's forward if the pistol points straight up or down.
  if (glm::length(heading) == 0.0f) {
    heading = transform().forward();
    heading.y = 0.0f;
    heading = engine::SafeNormalize(heading);
    if (glm::length(heading) == 0.0f) heading = engine::axis::kForward;
  }
  MapController* map = MapController::Main();
  // Shots hang under the map rather than the pistol, so they do not move along with the enemy's
  // hand. Without a map they get no parent.
  engine::Transform* parent = map ? &map->transform() : nullptr;
  engine::GameObject* shot = bullet->Instantiate(world(), muzzle, engine::LookRotation(heading), parent);
  if (!shot) return nullptr;
  // A template without a body still counts as fired and is returned, but gets no velocity here.
  if (auto* body = shot->GetComponent<engine::Rigidbody>()) body->SetVelocity(heading * bulletSpeed);
  kFired.Add();
  if (const auto flash = enemy_detail::LoadTemplate(shootParticle))
    flash->Instantiate(world(), muzzle, engine::kIdentity, parent);
  return shot;
}

}  // namespace game
