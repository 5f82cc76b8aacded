#pragma once
// Internal to engine/physics. A fixed joint that scales each body's inverse
// mass and inertia by the joint's scale for it (FixedJoint massScale and
// connectedMassScale) before solving. Bullet's own constraints always use the
// real masses, so this one solves itself inside each solver iteration,
// between the contacts, with the scaled values. A light body pinned to a heavy
// one with a scale of 100 on its side follows the heavy one rigidly, and
// whatever else pulls on it no longer shakes the pair.
#include <btBulletDynamicsCommon.h>

#include <array>

namespace engine::physics_detail {

class MassScaledFixedConstraint final : public btTypedConstraint {
 public:
  // `frameA` and `frameB` in the bodies' centre-of-mass frames; an inverse
  // mass scale of 2 makes the joint treat that body as half its mass.
  MassScaledFixedConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB,
                            btScalar inverseMassScaleA, btScalar inverseMassScaleB);

  void setFrames(const btTransform& frameA, const btTransform& frameB);

  // Once per step, before the solver's iterations: the errors and the joint's
  // view of both bodies at the start of the step.
  void buildJacobian() override;
  // No rows for Bullet's own pass: everything happens in solveConstraintObsolete.
  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void solveConstraintObsolete(btSolverBody& bodyA, btSolverBody& bodyB, btScalar timeStep) override;
  void setParam(int num, btScalar value, int axis) override;
  btScalar getParam(int num, int axis) const override;

 private:
  btTransform frameA_, frameB_;
  btScalar inverseScaleA_, inverseScaleB_;
  // This step's view, from buildJacobian.
  btVector3 leverA_, leverB_;  // centre of mass to the anchor, world axes
  btVector3 linearError_, angularError_;
  btVector3 inverseMassA_, inverseMassB_;          // scaled, frozen axes at 0
  btMatrix3x3 inverseInertiaA_, inverseInertiaB_;  // scaled
  // The inverse of the joint's 6 x 6 effective inverse mass (moving the
  // anchors and turning the frames together), so each iteration solves the
  // joint as a whole rather than axis by axis.
  std::array<std::array<btScalar, 6>, 6> mass_{};
  btVector3 impulseThisStep_;
};

}  // namespace engine::physics_detail
