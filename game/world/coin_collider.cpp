#include "game/world/coin_collider.h"

#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/report/play_counter.h"
#include "game/shared/game_tags.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

namespace {
const PlayCounter kAboveOne{"multiplier.above1"};
}  // namespace

void CoinCollider::VisitFields(engine::FieldVisitor& v) {
  v.Field("textMesh", textMesh);
  v.Field("textMeshShadow", textMeshShadow);
  v.Field("matPrefab", matPrefab);
  v.Field("multiplierAmount", multiplierAmount);
  v.Field("color", color);
}

std::string CoinCollider::MultiplierText(float amount) { return fmt::format("{}X", amount); }

void CoinCollider::SetMultiplierAmount(float amount, engine::Vec4 /*color*/, float size) {
  multiplierAmount = amount;
  const std::string label = MultiplierText(amount);
  if (engine::TextMesh* text = textMesh.get()) {
    text->text = label;
    // The bar is stretched to `size` in depth; the label must not be: undo the
    // stretch along whichever of the label's axes lies along the bar's depth
    // (a label lying on the slab or standing up on it).
    if (size != 0.0f) {
      const engine::Quat q = text->transform().localRotation();
      const engine::Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      int along = 0;
      for (int i = 1; i < 3; ++i)
        if (std::abs((q * axes[i]).z) > std::abs((q * axes[along]).z)) along = i;
      engine::Vec3 scale(1.0f);
      scale[along] = 1.0f / size;
      text->transform().SetLocalScale(scale);
    }
  }
  if (engine::TextMesh* shadow = textMeshShadow.get()) shadow->text = label;
}

void CoinCollider::Start() {
  // The bar's own material copy, so bars sharing one material keep their colours.
  if (auto* renderer = GetComponentInChildren<engine::MeshRenderer>(true)) renderer->material()->SetColor(
      engine::Material::kBaseColor, color);
}

void CoinCollider::OnCollisionEnter(const engine::Collision& collision) {
  engine::Rigidbody* body = collision.rigidbody;
  if (!body || !body->gameObject().CompareTag(tags::kCoin)) return;
  if (multiplierAmount > 1.0f) kAboveOne.Add();
  if (multiplierAmount > GameplayManager::coinMultiplier) GameplayManager::coinMultiplier = multiplierAmount;
}

}  // namespace game
