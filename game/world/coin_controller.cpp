/*
 * Builds and colours a row of multiplier bars while editing, driven by two tick boxes that clear
 * themselves and so act as one-shot buttons. The colour pass samples the gradient into colorsSaved
 * and writes it to the bars already in the row. The build pass replaces all the row's children
 * with new bars.
 */
#include "game/world/coin_controller.h"

#include "engine/assets/editing.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "game/world/coin_collider.h"

namespace game {

void CoinController::VisitFields(engine::FieldVisitor& v) {
  v.Field("validate", validate);
  v.Field("prefab", prefab);
  v.Field("size", size);
  v.Field("amount", amount);
  v.Field("multiplierIncrease", multiplierIncrease);
  v.Field("colors", colors);
  v.Field("validateColors", validateColors);
  v.Field("colorsSaved", colorsSaved);
}

void CoinController::OnValidate() {
  if (!engine::Editing::IsActive()) return;
  // Colours first: a rebuild ticked in the same edit reads them.
  if (validateColors) ColorRow();
  // Cleared before the prefab check, so a tick without a prefab is used up and does not trigger a
  // build later.
  if (validate) {
    validate = false;
    if (!prefab.asset) return;
    // Children cannot go while the edit that asked for it is still running; in
    // a running world wait for the end of the frame. The editing tool runs no
    // frames, so there the rebuild follows at once.
    if (isActiveAndEnabled())
      StartRoutine(BuildAtEndOfFrame());
    else
      BuildRow();
  }
}

engine::Routine CoinController::BuildAtEndOfFrame() {
  co_await engine::WaitEndOfFrame{};
  BuildRow();
}

void CoinController::ColorRow() {
  validateColors = false;
  colorsSaved.clear();
  // Samples run from 1/amount up to 1: four bars read the gradient at 0.25, 0.5, 0.75 and 1. An
  // amount of 0 skips the loop, and with it the division.
  for (int i = 0; i < amount; ++i)
    colorsSaved.push_back(colors.Evaluate(static_cast<float>(i + 1) / static_cast<float>(amount)));
  engine::Transform& row = transform();
  for (size_t i = 0; i < row.childCount(); ++i) {
    CoinCollider* bar = row.GetChild(i)->gameObject().GetComponent<CoinCollider>();
    if (!bar) continue;
    if (i >= colorsSaved.size()) {
      engine::log::Warn("CoinController: bar {} has no colour (row of {}); rebuild the row", i, amount);
      continue;
    }
    bar->color = colorsSaved[i];
  }
}

void CoinController::BuildRow() {
  if (!prefab.asset) return;
  engine::Transform& row = transform();
  // Goes from last to first, so removing a child does not shift the indices still to be visited.
  for (size_t i = row.childCount(); i-- > 0;) world().DestroyImmediate(&row.GetChild(i)->gameObject());
  if (static_cast<int>(colorsSaved.size()) < amount)
    engine::log::Warn("CoinController: {} colours for {} bars; the rest are white until the colours are redone",
                      colorsSaved.size(), amount);
  const engine::Vec3 origin = row.position();
  for (int i = 0; i < amount; ++i) {
    // With size 2 and multiplierIncrease 0.5, bar 3 stands 6 units along the forward axis from the
    // row and is worth 1 + 0.5 * 3 = 2.5.
    const engine::Vec3 at = origin + engine::axis::kForward * (size * static_cast<float>(i));
    engine::GameObject* bar = prefab.asset->Instantiate(world(), at, engine::Quat(1, 0, 0, 0), &row);
    if (!bar) continue;
    const engine::Vec3 scale = bar->transform().localScale();
    // The depth scale equals the spacing, so bars from a model one unit deep meet without gaps or
    // overlap.
    bar->transform().SetLocalScale(engine::Vec3(scale.x, scale.y, size));
    const engine::Vec4 barColor =
        static_cast<size_t>(i) < colorsSaved.size() ? colorsSaved[static_cast<size_t>(i)] : engine::Vec4(1.0f);
    if (CoinCollider* collider = bar->GetComponent<CoinCollider>())
      collider->SetMultiplierAmount(1.0f + multiplierIncrease * static_cast<float>(i), barColor, size);
  }
}

}  // namespace game
