#include "game/weapons/weapon_collision.h"

#include "engine/scene/world.h"
#include "game/enemies/ragdoll_collision.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/shop/weapon_select_manager.h"
#include "game/world/key_controller.h"

namespace game {

namespace {
const PlayCounter kShoves{"weapon.shove"};
const PlayCounter kKeysCollected{"key.collected"};

// A pickup is its collider's parent (the whole coin or key). Its collider
// stops counting at once, so a second weapon collider meeting it in the same
// step (the pickup goes only at the end of the frame) cannot take it again.
engine::GameObject& TakePickup(engine::Collider& other) {
  other.gameObject().SetTag(tags::kUntagged);
  engine::Transform* parent = other.transform().parent();
  return parent ? parent->gameObject() : other.gameObject();
}
// Thrown enemies carry the coin tag on their limbs so the multiplier bars
// count them; they are not pickups.
bool IsPickup(engine::Collider& other) { return !other.gameObject().GetComponentInParent<RagdollCollision>(true); }

const PlayCounter kCoinEffects{"particles.coin"};
const PlayCounter kKeyEffects{"particles.key"};

void PlayEffectAt(const engine::Ref<engine::ParticleSystem>& effect, const engine::Vec3& position,
                  const PlayCounter& played) {
  engine::ParticleSystem* e = effect.get();
  if (!e || !e->isActiveAndEnabled()) return;
  e->transform().SetPosition(position);
  e->PlayOneShot();
  played.Add();
}
}  // namespace

// The weapon's body is on this object or, for a pole under its steered
// weapon object, on an ancestor: the pole moves with it either way. The body
// above that one is the runner carrying the weapon.
void WeaponCollision::Awake() {
  rigidbody_ = GetComponentInParent<engine::Rigidbody>();
  engine::Rigidbody* own = rigidbody_.get();
  engine::Transform* above = own ? own->transform().parent() : nullptr;
  carrier_ = above ? above->gameObject().GetComponentInParent<engine::Rigidbody>() : nullptr;
}

void WeaponCollision::VisitFields(engine::FieldVisitor& v) {
  v.Field("collider", collider);
  v.Field("forceMode", forceMode);
  v.Field("forceMultiplier", forceMultiplier);
  v.Field("coinEffect", coinEffect);
  v.Field("keyEffect", keyEffect);
}

void WeaponCollision::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& touched = other.gameObject();
  if (touched.CompareTag(tags::kCoin)) {
    if (!IsPickup(other)) return;
    engine::GameObject& coin = TakePickup(other);
    PlayEffectAt(coinEffect, coin.transform().position(), kCoinEffects);
    world().Destroy(&coin);
    GameplayManager::collectedCoin += 1;
    if (AudioManager* audio = AudioManager::Main()) audio->PlayOnceCoin();
  } else if (touched.CompareTag(tags::kEnemyLimb)) {
    Shove(other);
  } else if (touched.CompareTag(tags::kKey)) {
    if (KeyController* controller = touched.GetComponentInParent<KeyController>(true)) controller->Particle();
    kKeysCollected.Add();
    WeaponSelectManager::addKey = true;
    if (WeaponSelectManager* shop = WeaponSelectManager::Main()) shop->KeyVisual(1, touched.transform().position());
    PlayEffectAt(keyEffect, touched.transform().position(), kKeyEffects);
    world().Destroy(&TakePickup(other));
  }
}

void WeaponCollision::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().CompareTag(tags::kEnemyLimb)) Shove(other);
}

void WeaponCollision::Shove(engine::Collider& limb) {
  engine::Rigidbody* limbBody = limb.attachedRigidbody();
  engine::Rigidbody* own = rigidbody_.get();
  engine::Collider* weapon = collider.get();
  if (!limbBody || !own || !weapon) return;
  const engine::Vec3 p = weapon->ClosestPoint(limb.transform().position());
  // The weapon's own speed at p: a carried weapon is held at its place on
  // the runner and only turns there, so that is its turn relative to the
  // runner. The runner's own run is not the weapon's: a pole held still on
  // the charge run must not blow the enemies off its tip.
  const engine::Rigidbody* carrier = carrier_.get();
  const engine::Vec3 v =
      carrier ? glm::cross(own->angularVelocity() - carrier->angularVelocity(), p - own->worldCenterOfMass())
              : own->GetPointVelocity(p);
  const engine::Vec3 q = limb.ClosestPoint(p);
  const engine::Vec3 shove = v * forceMultiplier;
  limbBody->AddForceAtPosition(shove, q, forceMode);
  if (shove != engine::Vec3(0.0f)) kShoves.Add();
}

}  // namespace game
