/*
 * The pole is a fixed row of slots in spawnObjects, slot 0 at the root and higher ones further
 * out. Initialize sizes the row and lays the starting segments, a pickup makes Add fill the first
 * free slot, and Throw drops the outermost segment into the world. After each change
 * SetStopDistance adjusts the player's stop distance to the outermost filled slot. Initialize has
 * to run before Lay, which writes to the row by index.
 */
#include "game/weapons/weapon_extendable.h"

#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"
#include "game/world/cleaner.h"

#include <algorithm>

namespace game {

namespace {
const PlayCounter kSegmentsAdded{"extendable.segmentAdded"};
const PlayCounter kSegmentsLost{"extendable.segmentLost"};

// Goes through all descendants, since the tagged colliders may sit on children; afterwards no part
// of a dropped segment answers to a tag check.
void Untag(engine::Transform& t) {
  t.gameObject().SetTag(tags::kUntagged);
  for (size_t i = 0; i < t.childCount(); ++i) Untag(*t.GetChild(i));
}
}  // namespace

void WeaponExtendable::VisitFields(engine::FieldVisitor& v) {
  v.Field("prefabs", prefabs);
  v.Field("partLength", partLength);
  v.Field("startLength", startLength);
  v.Field("maxLength", maxLength);
  v.Field("baseStopDistance", baseStopDistance);
}

void WeaponExtendable::Start() {
  Initialize();
  if (PlayerController* player = PlayerController::Main()) playerStopDistance = player->stopDistance;
}

void WeaponExtendable::OnDisable() {
  if (!initialized_) return;
  if (PlayerController* player = PlayerController::Main()) player->stopDistance = playerStopDistance;
}

void WeaponExtendable::Initialize() {
  // maxLength is corrected first because startLength is measured against it, and because a
  // negative value cast to size_t below would ask for an enormous row.
  if (maxLength < 0) {
    engine::log::Warn("WeaponExtendable on '{}': maxLength {} is negative; the pole has no slots", name(), maxLength);
    maxLength = 0;
  }
  if (startLength > maxLength) {
    engine::log::Warn("WeaponExtendable on '{}': startLength {} is more than its {} slots; laying {}", name(),
                      startLength, maxLength, maxLength);
    startLength = maxLength;
  }
  const bool hasTemplate = std::any_of(prefabs.begin(), prefabs.end(), [](const engine::TemplateRef& p) { return p.get(); });
  if (!hasTemplate)
    engine::log::Warn("WeaponExtendable on '{}': no segment template; the pole neither grows nor shrinks", name());
  spawnObjects.assign(static_cast<size_t>(maxLength), {});
  initialized_ = true;
  for (int k = 0; k < startLength; ++k) Lay(k);
  SetStopDistance();
}

// Slot 3 with a partLength of 0.5 lies 1.5 units from the root against its up axis. Templates
// repeat in turn, so with two of them slot 3 takes the second. The slot must be within the row; a
// missing template or failed instantiation leaves it empty.
void WeaponExtendable::Lay(int slot) {
  if (prefabs.empty()) return;
  const engine::Template* prefab = prefabs[static_cast<size_t>(slot) % prefabs.size()].get();
  if (!prefab) return;
  engine::Transform& root = transform();
  const engine::Vec3 at = root.position() - root.up() * partLength * static_cast<float>(slot);
  engine::GameObject* segment = prefab->Instantiate(world(), at, root.rotation(), &root);
  if (!segment) return;
  segment->transform().SetLocalScale(engine::Vec3(1.0f, partLength, 1.0f));
  spawnObjects[static_cast<size_t>(slot)] = segment;
}

engine::GameObject* WeaponExtendable::segment(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(spawnObjects.size())) return nullptr;
  return spawnObjects[static_cast<size_t>(slot)].get();
}

// Counts live segments only, so gaps make it differ from the outermost slot: with slots 0, 1 and 3
// filled this gives 3 and outermostSlot gives 3, not 2.
int WeaponExtendable::segmentCount() const {
  return static_cast<int>(std::count_if(spawnObjects.begin(), spawnObjects.end(),
                                        [](const engine::Ref<engine::GameObject>& s) { return s.get() != nullptr; }));
}

int WeaponExtendable::outermostSlot() const {
  // The test lowers k before the body runs, so the scan starts at the last slot and ends after
  // slot 0; an empty row falls through to -1.
  for (int k = static_cast<int>(spawnObjects.size()); k-- > 0;)
    if (spawnObjects[static_cast<size_t>(k)].get()) return k;
  return -1;
}

void WeaponExtendable::Add() {
  if (!initialized_) Initialize();
  for (int k = 0; k < static_cast<int>(spawnObjects.size()); ++k) {
    if (spawnObjects[static_cast<size_t>(k)].get()) continue;
    Lay(k);
    // Lay reports nothing, so the slot is read back and only a segment that really appeared is
    // counted.
    if (segment(k)) kSegmentsAdded.Add();
    // One call lays at most one segment. The loop stops even if Lay failed, and a full pole passes
    // through unchanged.
    break;
  }
  SetStopDistance();
}

void WeaponExtendable::Throw() {
  const int k = outermostSlot();
  if (k >= 0) {
    engine::GameObject* piece = spawnObjects[static_cast<size_t>(k)].get();
    // Emptying the slot first makes the next outermostSlot call skip this piece, which still
    // exists in the world.
    spawnObjects[static_cast<size_t>(k)] = {};
    // Off the pole for good: it tumbles in the world, not along with the swing.
    piece->transform().SetParent(nullptr, true);
    auto* body = piece->AddComponent<engine::Rigidbody>();
    engine::Random& random = engine::Random::Global();
    const engine::Vec3 push(static_cast<float>(random.Range(-1, 1)), 1.0f, static_cast<float>(random.Range(0, 4)));
    const engine::Vec3 spin(static_cast<float>(random.Range(-30, 30)), static_cast<float>(random.Range(-30, 30)),
                            static_cast<float>(random.Range(-30, 30)));
    // VelocityChange ignores mass, so light and heavy segments fly off alike.
    body->AddForce(push, engine::ForceMode::VelocityChange);
    body->AddTorque(spin, engine::ForceMode::VelocityChange);
    Untag(piece->transform());
    piece->AddComponent<Cleaner>();
    kSegmentsLost.Add();
  }
  SetStopDistance();
}

// The distance follows the outermost slot, not the number of segments, so a gap further in does
// not shorten it. A single segment in slot 0 gives exactly baseStopDistance; an empty pole leaves
// the last value in place.
void WeaponExtendable::SetStopDistance() {
  const int k = outermostSlot();
  if (k < 0) return;
  if (PlayerController* player = PlayerController::Main())
    player->stopDistance = baseStopDistance + kStopDistancePerSlot * static_cast<float>(k);
}

void WeaponExtendable::TakePickup(engine::GameObject& touched) {
  if (!touched.CompareTag(tags::kExtend)) return;
  // The whole pickup goes; a second collider of the pole meeting it this step finds it spent.
  touched.SetTag(tags::kUntagged);
  engine::Transform* parent = touched.transform().parent();
  world().Destroy(parent ? &parent->gameObject() : &touched);
  // The pickup is used up even when the pole is full and Add finds no free slot.
  Add();
}

void WeaponExtendable::OnTriggerEnter(engine::Collider& other) { TakePickup(other.gameObject()); }

// Pickups are taken through solid contacts as well as triggers, and the cleared tag keeps one
// pickup from counting through both.
void WeaponExtendable::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.collider) TakePickup(collision.collider->gameObject());
}

}  // namespace game
