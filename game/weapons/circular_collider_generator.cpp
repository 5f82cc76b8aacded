#include "game/weapons/circular_collider_generator.h"

#include "engine/assets/editing.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "game/shared/game_tags.h"

namespace game {

void CircularColliderGenerator::VisitFields(engine::FieldVisitor& v) {
  v.Field("radius", radius);
  v.Field("amount", amount);
  v.Field("boxColliderSize", boxColliderSize);
}

void CircularColliderGenerator::OnValidate() {
  if (!engine::Editing::IsActive()) return;
  // Children cannot go while the edit that asked for it is still running; in
  // a running world wait for the end of the frame. The editing tool runs no
  // frames, so there the ring follows at once.
  if (isActiveAndEnabled())
    StartRoutine(GenerateAtEndOfFrame());
  else
    Generate();
}

engine::Routine CircularColliderGenerator::GenerateAtEndOfFrame() {
  co_await engine::WaitEndOfFrame{};
  Generate();
}

void CircularColliderGenerator::Generate() {
  if (!engine::Editing::IsActive()) return;
  engine::Transform& root = transform();
  for (size_t i = root.childCount(); i-- > 0;) world().DestroyImmediate(&root.GetChild(i)->gameObject());

  const int layer = engine::Layers::NameToLayer(layers::kWeapon);
  if (layer < 0) engine::log::Warn("CircularColliderGenerator: no \"Weapon\" layer; the ring stays on the default layer");
  const engine::Vec3 centre = root.position();
  for (int i = 0; i < amount; ++i) {
    engine::GameObject* child = world().CreateObject("Collider", &root);
    child->SetTag(tags::kWeapon);
    if (layer >= 0) child->SetLayer(layer);
    engine::Transform& t = child->transform();
    const float turn = 360.0f / static_cast<float>(amount) * static_cast<float>(i);
    t.SetPosition(centre);
    t.SetRotation(engine::Euler(engine::Vec3(0.0f, turn, 0.0f)));
    // World forward seen from the child's frame: each box sits at -turn while
    // facing +turn. The set of places is the same circle either way.
    t.Translate(t.InverseTransformDirection(engine::axis::kForward) * radius);
    child->AddComponent<engine::BoxCollider>()->SetSize(boxColliderSize);
  }
}

}  // namespace game
