#pragma once
// Internal to engine/physics. Contacts between a capsule and a box, worked out
// directly from the capsule's segment and the box instead of through GJK and
// EPA, which Bullet would otherwise run for this pair: ragdoll and enemy limbs
// against crates, the ground and the track make it the commonest pair the
// game has, and the costliest. A capsule lying along a face gets a point at
// each end of the part of it over the face at once, so it rests level from
// its first step rather than rocking until the manifold has gathered points.
//
// A sphere is taken as a capsule of no length: Bullet leaves sphere-box
// pairs to GJK too (its own sphere-box algorithm is switched off as unsound),
// and a head on the track or a trigger sphere over a crate is common.
//
// Capsules along any axis and either order of the pair, also as children of
// compound shapes (the compound algorithms dispatch their children through
// the dispatcher). Only contact generation is replaced; closest-point queries
// keep Bullet's own algorithm.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

class btPersistentManifold;

namespace engine::physics_detail {

class CapsuleBoxCollision final : public btActivatingCollisionAlgorithm {
 public:
  // `boxFirst`: body0 is the box, body1 the capsule or sphere.
  CapsuleBoxCollision(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool boxFirst);
  ~CapsuleBoxCollision() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

  // Makes `dispatcher` use this algorithm for capsule-box and sphere-box
  // contacts, both ways round.
  static void Register(btCollisionDispatcher& dispatcher);

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool boxFirst_;
};

}  // namespace engine::physics_detail
