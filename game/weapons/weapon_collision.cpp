#include "game/weapons/weapon_collision.h"

#include "engine/scene/world.h"
#include "game/gameplay/audio_manager.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/shop/weapon_select_manager.h"
#include "game/world/key_controller.h"

namespace game {

namespace {
// A pickup is its collider's parent (the whole coin or key). Its collider
// stops counting at once, so a second weapon collider meeting it in the same
// step (the pickup goes only at the end of the frame) cannot take it again.
engine::GameObject& TakePickup(engine::Collider& other) {
  other.gameObject().SetTag(tags::kUntagged);
  engine::Transform* parent = other.transform().parent();
  return parent ? parent->gameObject() : other.gameObject();
}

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

void WeaponCollision::Awake() { rigidbody_ = GetComponent<engine::Rigidbody>(); }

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
    engine::GameObject& coin = TakePickup(other);
    PlayEffectAt(coinEffect, coin.transform().position(), kCoinEffects);
    world().Destroy(&coin);
    GameplayManager::collectedCoin += 1;
    if (AudioManager* audio = AudioManager::Main()) audio->PlayOnceCoin();
  } else if (touched.CompareTag(tags::kEnemyLimb)) {
    Shove(other);
  } else if (touched.CompareTag(tags::kKey)) {
    if (KeyController* controller = touched.GetComponentInParent<KeyController>(true)) controller->Particle();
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
  const engine::Vec3 v = own->GetPointVelocity(p);
  const engine::Vec3 q = limb.ClosestPoint(p);
  limbBody->AddForceAtPosition(v * forceMultiplier, q, forceMode);
}

}  // namespace game
