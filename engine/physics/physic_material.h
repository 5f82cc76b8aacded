#pragma once
// Surface properties shared by reference: every collider holding the same
// material sees a change at the next step.
#include "engine/scene/field_visitor.h"

#include <memory>
#include <string>

namespace engine {

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };
ENGINE_ENUM_NAMES(PhysicMaterialCombine, {PhysicMaterialCombine::Average, "Average"},
                  {PhysicMaterialCombine::Minimum, "Minimum"}, {PhysicMaterialCombine::Multiply, "Multiply"},
                  {PhysicMaterialCombine::Maximum, "Maximum"})

class PhysicMaterial {
 public:
  PhysicMaterial() = default;
  explicit PhysicMaterial(std::string materialName) : name(std::move(materialName)) {}

  std::string name;
  // Friction while the surfaces stick, and while they slide.
  float staticFriction = 0.6f;
  float dynamicFriction = 0.6f;
  // 0 keeps no energy on impact, 1 bounces back fully.
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  void VisitFields(FieldVisitor& v);

  // Values as the solver uses them: negative or non-finite friction reads as 0,
  // bounciness is kept in 0..1.
  float SafeStaticFriction() const;
  float SafeDynamicFriction() const;
  float SafeBounciness() const;

  // What a collider without a material uses.
  static const PhysicMaterial& Default();
  // Combines two values; the mode with the higher rank wins (Average <
  // Minimum < Multiply < Maximum), as the two sides may disagree.
  static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);
};

}  // namespace engine
