#include "engine/physics/mass_scaled_fixed_constraint.h"

#include <BulletDynamics/ConstraintSolver/btSolverBody.h>

#include <utility>

namespace engine::physics_detail {
namespace {

// How much of the pose error each step's velocities make up, as Bullet's fixed joints do.
constexpr btScalar kErrorReduction = 0.8f;

// The cross-product matrix of v: Skew(v) * x == v.cross(x).
btMatrix3x3 Skew(const btVector3& v) { return btMatrix3x3(0, -v.z(), v.y(), v.z(), 0, -v.x(), -v.y(), v.x(), 0); }

btMatrix3x3 Diagonal(const btVector3& d) { return btMatrix3x3(d.x(), 0, 0, 0, d.y(), 0, 0, 0, d.z()); }

// A body's inverse inertia as the joint sees it: frozen rotation axes stay frozen.
btMatrix3x3 ScaledInverseInertia(const btRigidBody& body, btScalar inverseScale) {
  if (body.getInvMass() == 0) return btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
  const btMatrix3x3 factor = Diagonal(body.getAngularFactor());
  return factor * body.getInvInertiaTensorWorld() * factor * inverseScale;
}

btVector3 ScaledInverseMass(const btRigidBody& body, btScalar inverseScale) {
  return body.getLinearFactor() * (body.getInvMass() * inverseScale);
}

using Matrix6 = std::array<std::array<btScalar, 6>, 6>;

// Gauss-Jordan with partial pivoting; false (and `m` unusable) when singular,
// which only happens when neither body can move.
bool Invert(Matrix6& m) {
  Matrix6 inverse{};
  for (int i = 0; i < 6; ++i) inverse[i][i] = 1;
  for (int col = 0; col < 6; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 6; ++row)
      if (btFabs(m[row][col]) > btFabs(m[pivot][col])) pivot = row;
    if (btFabs(m[pivot][col]) < btScalar(1e-9)) return false;
    std::swap(m[pivot], m[col]);
    std::swap(inverse[pivot], inverse[col]);
    const btScalar scale = btScalar(1) / m[col][col];
    for (int k = 0; k < 6; ++k) {
      m[col][k] *= scale;
      inverse[col][k] *= scale;
    }
    for (int row = 0; row < 6; ++row) {
      if (row == col || m[row][col] == 0) continue;
      const btScalar f = m[row][col];
      for (int k = 0; k < 6; ++k) {
        m[row][k] -= f * m[col][k];
        inverse[row][k] -= f * inverse[col][k];
      }
    }
  }
  m = inverse;
  return true;
}

void Put(Matrix6& m, int row, int col, const btMatrix3x3& block) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[row + i][col + j] = block[i][j];
}

}  // namespace

MassScaledFixedConstraint::MassScaledFixedConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                     const btTransform& frameB, btScalar inverseMassScaleA,
                                                     btScalar inverseMassScaleB)
    : btTypedConstraint(FIXED_CONSTRAINT_TYPE, a, b),
      frameA_(frameA),
      frameB_(frameB),
      inverseScaleA_(inverseMassScaleA),
      inverseScaleB_(inverseMassScaleB) {}

void MassScaledFixedConstraint::setFrames(const btTransform& frameA, const btTransform& frameB) {
  frameA_ = frameA;
  frameB_ = frameB;
}

void MassScaledFixedConstraint::buildJacobian() {
  const btTransform worldA = m_rbA.getCenterOfMassTransform() * frameA_;
  const btTransform worldB = m_rbB.getCenterOfMassTransform() * frameB_;
  leverA_ = worldA.getOrigin() - m_rbA.getCenterOfMassPosition();
  leverB_ = worldB.getOrigin() - m_rbB.getCenterOfMassPosition();
  linearError_ = worldA.getOrigin() - worldB.getOrigin();
  // The turn that takes frame B onto frame A, as a small rotation vector.
  btQuaternion turn = worldA.getRotation() * worldB.getRotation().inverse();
  if (turn.w() < 0) turn = -turn;
  angularError_ = btVector3(turn.x(), turn.y(), turn.z()) * btScalar(2);

  inverseMassA_ = ScaledInverseMass(m_rbA, inverseScaleA_);
  inverseMassB_ = ScaledInverseMass(m_rbB, inverseScaleB_);
  inverseInertiaA_ = ScaledInverseInertia(m_rbA, inverseScaleA_);
  inverseInertiaB_ = ScaledInverseInertia(m_rbB, inverseScaleB_);
  // Rows: the anchors' relative velocity, then the frames' relative spin.
  const btMatrix3x3 skewA = Skew(leverA_), skewB = Skew(leverB_);
  const btMatrix3x3 linear =
      Diagonal(inverseMassA_ + inverseMassB_) - skewA * inverseInertiaA_ * skewA - skewB * inverseInertiaB_ * skewB;
  const btMatrix3x3 coupling = inverseInertiaA_ * skewA + inverseInertiaB_ * skewB;  // spin rows, impulse columns
  Matrix6 k{};
  Put(k, 0, 0, linear);
  Put(k, 3, 0, coupling);
  Put(k, 0, 3, coupling.transpose());
  Put(k, 3, 3, inverseInertiaA_ + inverseInertiaB_);
  // Directions neither body can move in (frozen axes against a fixed body)
  // take no impulse; the rest are solved together.
  bool dead[6];
  for (int i = 0; i < 6; ++i) {
    dead[i] = btFabs(k[i][i]) < btScalar(1e-12);
    if (!dead[i]) continue;
    for (int j = 0; j < 6; ++j) k[i][j] = k[j][i] = 0;
    k[i][i] = 1;
  }
  if (!Invert(k)) k = Matrix6{};
  for (int i = 0; i < 6; ++i)
    if (dead[i])
      for (int j = 0; j < 6; ++j) k[i][j] = k[j][i] = 0;
  mass_ = k;
  impulseThisStep_.setZero();
}

void MassScaledFixedConstraint::getInfo1(btConstraintInfo1* info) {
  info->m_numConstraintRows = 0;
  info->nub = 0;
}

void MassScaledFixedConstraint::getInfo2(btConstraintInfo2* /*info*/) {}

void MassScaledFixedConstraint::solveConstraintObsolete(btSolverBody& bodyA, btSolverBody& bodyB,
                                                        btScalar timeStep) {
  if (!(timeStep > 0)) return;
  const btScalar correction = kErrorReduction / timeStep;

  btVector3 velocityA, velocityB, spinA, spinB;
  bodyA.getVelocityInLocalPointObsolete(leverA_, velocityA);
  bodyB.getVelocityInLocalPointObsolete(leverB_, velocityB);
  bodyA.getAngularVelocity(spinA);
  bodyB.getAngularVelocity(spinB);
  const btVector3 linearWanted = -(velocityA - velocityB) - linearError_ * correction;
  const btVector3 angularWanted = -(spinA - spinB) - angularError_ * correction;
  btScalar wanted[6], impulse[6];
  for (int i = 0; i < 3; ++i) {
    wanted[i] = linearWanted[i];
    wanted[3 + i] = angularWanted[i];
  }
  for (int i = 0; i < 6; ++i) {
    impulse[i] = 0;
    for (int j = 0; j < 6; ++j) impulse[i] += mass_[i][j] * wanted[j];
  }
  btVector3 linear(impulse[0], impulse[1], impulse[2]);
  btVector3 angular(impulse[3], impulse[4], impulse[5]);
  // Past its break force the joint gives way, passing on no more than it bears.
  const btScalar limit = getBreakingImpulseThreshold();
  const btScalar needed = (impulseThisStep_ + linear).length();
  if (needed > limit) {
    const btScalar length = linear.length();
    const btScalar share = length > 0 ? btMax(btScalar(0), (limit - impulseThisStep_.length()) / length) : 0;
    linear *= share;
    angular *= share;
    setEnabled(false);
  }
  impulseThisStep_ += linear;
  bodyA.internalApplyImpulse(linear * inverseMassA_, inverseInertiaA_ * (leverA_.cross(linear) + angular), 1);
  bodyB.internalApplyImpulse(linear * inverseMassB_, inverseInertiaB_ * (leverB_.cross(linear) + angular), -1);

}

void MassScaledFixedConstraint::setParam(int /*num*/, btScalar /*value*/, int /*axis*/) {}

btScalar MassScaledFixedConstraint::getParam(int /*num*/, int /*axis*/) const { return 0; }

}  // namespace engine::physics_detail
