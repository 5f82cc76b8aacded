#pragma once
// The Bullet side of the physics system. Internal to engine/physics: game code
// never includes this header.
#include "engine/debug/assert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/layer_collision_table.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
inline btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

struct BodyRecord;
struct ColliderRecord;
struct Impl;

// How a collider takes part in the simulation.
enum class Placement : uint8_t {
  None,     // not placed yet
  Part,     // a solid part of its body's shape
  Static,   // a solid collision object of its own, without a body
  Trigger,  // a trigger object of its own, following its body if it has one
};

// User data of every collision object we create.
struct ObjectInfo {
  Placement kind = Placement::None;
  BodyRecord* body = nullptr;         // the body (or the body a trigger follows)
  ColliderRecord* single = nullptr;   // set when one collider owns the whole object
  uint32_t layerBits = 0;             // layers of the object's colliders
  uint32_t collidesWith = 0;          // layers any of them collides with
  bool dynamic = false;               // belongs to a body that is not kinematic
  bool immovable = false;             // that body is frozen on every axis
};

struct ColliderRecord {
  Impl* impl = nullptr;
  Collider* collider = nullptr;
  // The collider's object and transform, which never change: read on every
  // step and ray for every collider, so kept at hand.
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  uint32_t id = 0;
  Placement placement = Placement::None;
  BodyRecord* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // Static and Trigger placements
  ObjectInfo info;
  btTransform inBody = btTransform::getIdentity();  // pose in the body's simulation frame
  Vec3 offsetPosition{0.0f};                        // pose relative to the body's object
  Quat offsetRotation{1, 0, 0, 0};
  uint64_t seenVersion = ~uint64_t{0};
  Vec3 builtScale{1.0f};  // lossy scale the shape was built for
  int layer = 0;
  bool inWorld = false;
  bool objectDirty = true;  // own object must be rebuilt
  bool attachPending = true;  // its body may have changed: looked for again at the next pass
  bool mayIgnore = false;   // the collider's mayIgnorePairs_, kept beside the id for the filter
  // A trigger's own object where it was last placed: an unmoved trigger is not
  // placed again (each placement updates the broadphase).
  btTransform placedPose = btTransform::getIdentity();
  bool placed = false;
};

struct BodyRecord {
  Impl* impl = nullptr;
  Rigidbody* rb = nullptr;
  // The body's transform, which never changes: read for every body on every step and ray.
  Transform* transform = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  btTransform principal = btTransform::getIdentity();  // simulation frame in the object's frame
  btTransform principalInverse = btTransform::getIdentity();
  btVector3 inertia{0, 0, 0};
  float ccdAutoRadius = 0.0f;  // half thickness of the thinnest part
  std::vector<ColliderRecord*> parts;
  // Shapes of parts that left, still held by the body's shape until it is rebuilt.
  std::vector<std::unique_ptr<btCollisionShape>> retired;
  std::vector<ColliderRecord*> triggers;
  ObjectInfo info;
  uint64_t seenVersion = ~uint64_t{0};
  int depth = 0;
  bool dirty = true;
  bool refilter = false;  // a layer rule changed: pairs are filtered anew, the shape is kept
  bool inWorld = false;
  bool movePosition = false, moveRotation = false;
  Vec3 movePositionTarget{0.0f};
  Quat moveRotationTarget{1, 0, 0, 0};
  Vec3 force{0.0f}, torque{0.0f};
  Vec3 preStepVelocity{0.0f};
  // After the last step, before this step's forces: whether a contact sticks is judged on these.
  btVector3 settledLinear{0, 0, 0}, settledAngular{0, 0, 0};
  bool wasActive = false;
  bool kinematicMoved = false;
  // Kinematic and turned by MoveRotation alone this step: its position is its
  // transform's, so a moving parent carries it.
  bool kinematicTurnedOnly = false;
  bool written = false;
};

struct JointRecord {
  Impl* impl = nullptr;
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRecord* a = nullptr;
  BodyRecord* b = nullptr;
  bool dirty = true;         // rebuild the constraint
  bool framesDirty = false;  // only move its frames
  bool broken = false;
  float builtStep = 0.0f;
  bool fixed = false;  // a FixedJoint, whose mass scales the solver honours
  float builtMassScale = 1.0f, builtConnectedMassScale = 1.0f;
  bool warnedNoBody = false;
};

struct ContactRecord {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // towards the pair's first collider
  float separation = 0.0f;
};

struct PairState {
  ColliderRecord* a = nullptr;  // lower id
  ColliderRecord* b = nullptr;
  uint64_t seenStep = 0;
  bool trigger = false;
  std::vector<ContactRecord> contacts;
  Vec3 impulse{0.0f};   // felt by a
  Vec3 relativeVelocity{0.0f};  // b minus a
  // The listener count at which no component on either side handled a stay,
  // still true while the count stands; ~0 when not known.
  uint64_t deafAt = ~uint64_t{0};
};

enum class EventType : uint8_t { Enter, Stay, Exit };

struct Event {
  Ref<Collider> a, b;
  Ref<Rigidbody> bodyA, bodyB;
  EventType type = EventType::Enter;
  bool trigger = false;
  const ContactRecord* contacts = nullptr;
  size_t contactCount = 0;
  Vec3 impulse{0.0f};
  Vec3 relativeVelocity{0.0f};
  uint64_t key = 0;
};

// Exits queued for colliders taken out of the simulation, delivered at the
// next step, or at once when one of the two is destroyed first. Indexed by
// collider: tearing a level down destroys hundreds of colliders, each taking
// its own exits out of hundreds queued.
class PendingExits {
 public:
  void Push(Event e);
  // The exits still queued that name `c`, in the order queued.
  std::vector<Event> TakeFor(const Collider& c);
  std::vector<Event> TakeAll();
  void Clear();

 private:
  std::vector<Event> events_;
  std::vector<bool> taken_;
  std::unordered_map<const Collider*, std::vector<uint32_t>> byCollider_;
};

// Runs the material pass between collision detection and the solver.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                Impl* impl)
      : btDiscreteDynamicsWorld(d, b, s, c), impl_(impl) {}
  void solveConstraints(btContactSolverInfo& info) override;
  // Bullet predicts every dynamic body's pose here, asleep or not; a level's
  // sleeping pieces (drill-wall bricks, shards, settled debris) far outnumber
  // its moving bodies, and a sleeping body has no velocity to predict with.
  void predictUnconstraintMotion(btScalar timeStep) override;
  // Bullet's own sweeps know nothing of our filtering: ours make the contacts.
  void createPredictiveContacts(btScalar timeStep) override;
  void KeepSweptContact(btPersistentManifold* m) { m_predictiveManifolds.push_back(m); }
  // After the step: the contacts made ahead of time have done their work and
  // must not outlive a body removed before the next one.
  void ReleaseSweptContacts() { releasePredictiveContacts(); }

 private:
  Impl* impl_;
};

struct OverlapFilter final : btOverlapFilterCallback {
  Impl* impl = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  OverlapFilter filter;
  std::unique_ptr<DynamicsWorld> dynamics;

  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::vector<std::unique_ptr<JointRecord>> joints;
  std::vector<BodyRecord*> writeOrder;  // parents before children
  bool attachmentsDirty = true;
  bool writeOrderDirty = true;
  bool jointsDirty = true;

  LayerCollisionTable layers = LayerCollisionTable::Default();  // this world's copy
  std::unordered_set<uint64_t> ignoredPairs;
  // Each collider's partners in ignoredPairs, by physics id, so a collider
  // that goes takes only its own pairs with it.
  std::unordered_map<uint32_t, std::vector<uint32_t>> ignoredPartners;
  std::unordered_map<uint64_t, PairState> pairs;
  std::vector<Event> events;
  std::vector<Event> deliveryBatch;  // the outermost delivery's events, kept for its capacity
  struct TouchedPair {
    PairState* pair;  // a map node: stays put while others are added
    bool entering;
  };
  std::vector<TouchedPair> touchedPairs;  // one step's, kept for its capacity
  PendingExits pendingExits;
  // Pairs ended by a callback keep their contact points until the delivery
  // that may still be reading them is over.
  std::vector<PairState> graveyard;
  int delivering = 0;
  uint64_t stepIndex = 0;
  // The scene change count at the last full pass of each scan (kNever: none
  // yet), and the step whose moves the triggers last followed.
  static constexpr uint64_t kNever = ~uint64_t{0};
  uint64_t collidersCheckedAt = kNever;
  uint64_t parentsCheckedAt = kNever;  // the re-parenting count at that pass
  uint64_t transformsPushedAt = kNever;
  uint64_t triggersPlacedAfterStep = kNever;
  // Set with every flag a record raises for the next pass (a body or joint
  // to rebuild, an object to place, attachments or orders to redo); a pass
  // with nothing flagged and nothing moved has nothing to look through.
  bool flagged = true;
  void Flag() { flagged = true; }
  float lastStep = 0.02f;

  // --- filtering ---
  bool ObjectsMayCollide(const ObjectInfo& a, const ObjectInfo& b) const;
  bool CollidersMayCollide(const ColliderRecord& a, const ColliderRecord& b) const;
  uint32_t CollidesWith(uint32_t layerBits) const;
  static uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
  }

  // --- structure ---
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderDestroyed(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void DetachCollider(ColliderRecord& c);
  void RemoveOwnObject(ColliderRecord& c);
  BodyRecord* FindBodyFor(const Collider& c) const;
  void Reattach(ColliderRecord& c);
  std::unique_ptr<btCollisionShape> MakeShape(ColliderRecord& c) const;
  void RebuildBody(BodyRecord& b);
  void ApplyBodyProperties(BodyRecord& b);
  static void ApplyContinuous(BodyRecord& b);
  void RefreshBody(BodyRecord& b);  // remove and add again, so pairs are filtered anew
  // A rule between these layers changed.
  void RefilterLayers(uint32_t layerBits);
  void RebuildOwnObject(ColliderRecord& c);
  void RebuildJoint(JointRecord& j);
  void UpdateJointFrames(JointRecord& j);
  bool JointFrames(JointRecord& j, btTransform& frameA, btTransform& frameB) const;
  void MarkJointsOf(BodyRecord* b);
  void ApplyStructure();
  // Objects moved by code push their pose to the simulation. A query pushes
  // only what sits on the layers it asks about; the rest waits for the step.
  static constexpr uint32_t kAllLayers = ~0u;
  void PushTransforms(uint32_t layerMask = kAllLayers);
  static bool MeetsLayers(const BodyRecord& b, uint32_t layerMask);
  // `sweep`: a kinematic body travels to the pose over the next step instead of jumping.
  void TeleportBody(BodyRecord& b, bool sweep = false);
  void PlaceTriggers(BodyRecord& b);
  btTransform BodyPoseFromObject(const BodyRecord& b) const;

  // --- the step ---
  void PrepareStep(float dt);
  void CapSolvedSpin();
  void SweepFastBodies(float dt);
  void WriteBack();
  void CheckJoints();
  void GatherContacts();
  // Two sleeping bodies (or a sleeping body on a static collider) that were
  // touching at the last step: marks their pairs as still touching and returns
  // true, so the manifold needs no further work. False when a point of the
  // manifold starts a new contact.
  // `seen` counts the pairs it marks seen in this step for the first time.
  bool KeepResting(const btPersistentManifold& m, uint64_t step, size_t& seen);
  void PrepareContactMaterials();
  void Deliver();
  void DeliverEvent(const Event& e);
  Event MakeEvent(const PairState& p, EventType type) const;
  void QueueExitsOf(ColliderRecord& c);
  ColliderRecord* ColliderFor(const btCollisionObject* o, int childIndex) const;
};

}  // namespace engine::physics_detail
