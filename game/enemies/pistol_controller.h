#pragma once
// PistolController: an enemy's firearm. Each Shoot() (EnemyController::Shoot,
// reached from the armed walk's animation events) sends one bullet flat
// across the ground at where the player is now, with a muzzle flash.
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

namespace game {

class PistolController : public engine::Behaviour {
  ENGINE_COMPONENT(PistolController)

 public:
  static constexpr float kDefaultBulletSpeed = 8.0f;

  engine::TemplateRef bulletPrefab;        // a body, a collider and a BulletController
  engine::Ref<engine::Transform> spawnPivot;  // the muzzle; the pistol itself when empty
  float bulletSpeed = kDefaultBulletSpeed;  // metres per second
  engine::TemplateRef shootParticle;       // the muzzle flash

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // Fires one bullet; returns it (null when nothing was fired).
  engine::GameObject* Shoot();

 private:
  bool toldNoBullet_ = false;  // the missing template is reported once, not per shot
};

}  // namespace game
