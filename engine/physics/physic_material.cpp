/*
 * Turns a material's stored surface values into ones the solver can use, and merges the values of
 * two surfaces into one. The public fields keep whatever was written to them, and correction
 * happens at each read.
 */
#include "engine/physics/physic_material.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PhysicMaterial::VisitFields(FieldVisitor& v) {
  v.Field("staticFriction", staticFriction);
  v.Field("dynamicFriction", dynamicFriction);
  v.Field("bounciness", bounciness);
  v.Field("frictionCombine", frictionCombine);
  v.Field("bounceCombine", bounceCombine);
}

namespace {
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
}  // namespace

float PhysicMaterial::SafeStaticFriction() const { return NonNegative(staticFriction); }
float PhysicMaterial::SafeDynamicFriction() const { return NonNegative(dynamicFriction); }
// NonNegative runs before the clamp, so NaN and infinity both give 0, while a finite 3 gives 1.
float PhysicMaterial::SafeBounciness() const { return std::clamp(NonNegative(bounciness), 0.0f, 1.0f); }

const PhysicMaterial& PhysicMaterial::Default() {
  static const PhysicMaterial material("Default");
  return material;
}

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
  // The enumerators' declaration order is the ranking, so reordering them changes results: 0.6
  // with Average against 0.5 with Multiply gives 0.3.
  switch (std::max(ma, mb)) {
    case PhysicMaterialCombine::Average: return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  return 0.5f * (a + b);
}

}  // namespace engine
