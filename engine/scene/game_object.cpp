/*
 * Builds a game object around its transform and passes later components and activity changes on to
 * the world.
 */
#include "engine/scene/game_object.h"

#include "engine/debug/assert.h"
#include "engine/scene/scene_changes.h"
#include "engine/scene/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  // Bypasses Attach, so no ComponentAdded call is made for the transform.
  t->gameObject_ = this;
  t->awoken_ = true;
  components_.push_back(std::move(t));
}

// Marks everything before components_ frees its first element, so a component destructor reading a
// Ref to a sibling gets null.
GameObject::~GameObject() { MarkGone(); }

void GameObject::MarkGone() {
  for (auto& c : components_) c->MarkDead();
  MarkDead();
}

bool GameObject::IsDetached(const Component* c) { return c->destroyed_; }

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  PELLOMAR_ASSERT(c.gameObject_ == nullptr, "a {} is attached to '{}' while on another object", c.TypeName(), name_);
  c.gameObject_ = this;
  // Stored first, so ComponentAdded already finds it in the list.
  components_.push_back(std::move(component));
  scene_changes::NoteListeners();
  world_->ComponentAdded(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->PropagateActivity(*this);
}

}  // namespace engine
