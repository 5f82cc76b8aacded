#pragma once
// One multiplier bar at the end of a level: a coin-tagged body hitting it
// raises the level's coin multiplier to the bar's value (never lowers it).
#include "engine/render/material.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <string>

namespace game {

class CoinCollider : public engine::Behaviour {
  ENGINE_COMPONENT(CoinCollider)

 public:
  engine::Ref<engine::TextMesh> textMesh;
  engine::Ref<engine::TextMesh> textMeshShadow;
  engine::AssetRef<engine::Material> matPrefab;  // not read by the game
  float multiplierAmount = 1.0f;
  engine::Vec4 color{1.0f};

  // Written by the row layout tool. The colour comes from `color`, which the
  // colour pass writes; the argument is not applied here.
  void SetMultiplierAmount(float amount, engine::Vec4 color, float size);
  // "1.5X" for 1.5, "2X" for 2.
  static std::string MultiplierText(float amount);

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
