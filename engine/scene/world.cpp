#include "engine/scene/world.h"

#include "engine/debug/assert.h"
#include "engine/debug/guard.h"
#include "engine/log/log.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace engine {
namespace {
World* gCurrent = nullptr;

std::mutex& LiveMutex() {
  static std::mutex m;
  return m;
}
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> worlds;
  return worlds;
}
[[maybe_unused]] bool IsLive(const World* w) {
  std::lock_guard lock(LiveMutex());
  const auto& live = LiveWorlds();
  return std::find(live.begin(), live.end(), w) != live.end();
}

#if defined(PELLOMAR_ASSERTS)
void FailOnProblems(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) log::Error("world: {}", p);
  debug::AssertFailed("World::Validate().empty()", __FILE__, __LINE__,
                      fmt::format("a world was destroyed with {} broken links", problems.size()));
}
World::ProblemHandler gDestroyCheck = &FailOnProblems;
#else
World::ProblemHandler gDestroyCheck = nullptr;
#endif

void CollectSubtree(Transform& t, std::vector<GameObject*>& out) {
  out.push_back(&t.gameObject());
  for (Transform* c : t.children()) CollectSubtree(*c, out);
}
}  // namespace

World::World() {
  {
    std::lock_guard lock(LiveMutex());
    LiveWorlds().push_back(this);
  }
  MakeCurrent();
}

World::~World() {
  if (ProblemHandler check = gDestroyCheck) {
    const std::vector<std::string> problems = Validate();
    if (!problems.empty()) check(problems);
  }
  tearingDown_ = true;
  while (!roots_.empty()) DestroyImmediate(&roots_.back()->gameObject());
  FreeDestroyed(freeLater_.size());  // while the systems their components may call on are still here
  PELLOMAR_ASSERT(objects_.empty(), "{} objects outlived the world's teardown", objects_.size());
  systems_.clear();
  if (gCurrent == this) gCurrent = nullptr;
  std::lock_guard lock(LiveMutex());
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

World* World::Current() {
  PELLOMAR_ASSERT(!gCurrent || IsLive(gCurrent), "the current world has been destroyed");
  return gCurrent;
}
void World::MakeCurrent() { gCurrent = this; }

std::vector<World*> World::Live() {
  std::lock_guard lock(LiveMutex());
  return LiveWorlds();
}

World::ProblemHandler World::SetDestroyCheck(ProblemHandler handler) { return std::exchange(gDestroyCheck, handler); }

// --- creation and activity ---

GameObject* World::CreateObject(std::string name, Transform* parent) {
  PELLOMAR_ASSERT(!parent || (parent->IsAlive() && &parent->gameObject().world() == this),
                  "'{}' created under a parent that is not a live object of this world", name);
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* go = owned.get();
  go->storeIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
  } else {
    roots_.push_back(go->transform_);
  }
  go->activeInHierarchy_ = go->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
  ObjectChanged(*go);
  if (parent && parent->gameObject().isDestroying()) {
    // Made in an OnDestroy or OnDisable under something on its way out: it is
    // never woken and its memory goes with its parent's, so it cannot outlive it.
    // One line for a whole copied subtree: its own children are no news.
    if (!parent->gameObject().bornGoing_)
      log::Warn("'{}' is created under '{}', which is being destroyed; it goes with it", go->name(),
                parent->gameObject().name());
    go->destroying_ = true;
    go->bornGoing_ = true;
    return go;
  }
  if (constructionDepth_ > 0) constructed_.emplace_back(go);
  return go;
}

World::Construction::Construction(World& world) : world_(world) { ++world_.constructionDepth_; }

World::Construction::~Construction() {
  if (--world_.constructionDepth_ > 0) return;
  // Objects built inside may be woken in turn; anything they create is woken at once.
  auto built = std::move(world_.constructed_);
  world_.constructed_.clear();
  for (auto& ref : built)
    if (GameObject* go = ref.get(); go && !go->isDestroying()) world_.Wake(*go);
}

void World::ComponentAdded(Component& c) {
  ObjectChanged(c.gameObject());
  if (constructionDepth_ > 0) {
    GameObject* go = &c.gameObject();
    if (constructed_.empty() || constructed_.back().get() != go) constructed_.emplace_back(go);
    return;
  }
  const Ref<Component> alive(&c);  // Awake may destroy it, or its object, at once
  if (c.gameObject().activeInHierarchy() && !c.gameObject().isDestroying() && !c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (alive) UpdateEffective(c);
}

void World::Wake(GameObject& go) {
  if (!go.activeInHierarchy()) return;  // woken when it is first activated
  if (go.isDestroying()) return;        // never woken on its way out
  // Index loop: a callback may add components to this object, or destroy it at once.
  const Ref<GameObject> goAlive(&go);
  for (size_t i = 0; goAlive && i < go.components_.size(); ++i) {
    Component* c = go.components_[i].get();
    if (c->destroyed_) continue;
    const Ref<Component> alive(c);
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
    if (alive) UpdateEffective(*c);
  }
}

void World::UpdateEffective(Component& c) {
  if (constructionDepth_ > 0 && !c.awoken_) return;
  const bool want = c.enabled_ && c.awoken_ && !c.destroyed_ && c.gameObject().activeInHierarchy() &&
                    !c.gameObject().isDestroying();
  if (want == c.effective_) return;
  c.effective_ = want;
  c.OnEffectiveChanged(want);
  if (want)
    c.OnEnable();
  else
    c.OnDisable();
}

void World::PropagateActivity(GameObject& go) {
  Transform* parent = go.transform_->parent_;
  const bool now = go.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (now == go.activeInHierarchy_) return;
  ObjectChanged(go);  // the children are told in turn below
  go.activeInHierarchy_ = now;
  const Ref<GameObject> alive(&go);
  if (now) {
    if (constructionDepth_ == 0) Wake(go);
  } else {
    for (size_t i = 0; i < go.components_.size() && alive; ++i) {
      Component* c = go.components_[i].get();
      UpdateEffective(*c);
      routines_.StopAll(*c);  // an inactive object runs no routines
    }
  }
  if (!alive) return;
  const auto children = go.transform_->children_;
  for (Transform* child : children) PropagateActivity(child->gameObject());
}

void World::AddRoot(Transform* t) {
  SubtreeChanged(*t);
  roots_.push_back(t);
}
void World::RemoveRoot(Transform* t) {
  SubtreeChanged(*t);
  const auto it = std::remove(roots_.begin(), roots_.end(), t);
  PELLOMAR_ASSERT(it != roots_.end(), "'{}' left the roots without being one", t->gameObject().name());
  roots_.erase(it, roots_.end());
}

// --- what scene searches must find again ---

void World::ObjectChanged(const GameObject& go) {
  for (auto& lists : found_)
    for (auto& [type, list] : lists)
      if (!list.stale && list.holds(go)) list.stale = true;
}

void World::SubtreeChanged(const Transform& root) {
  std::vector<FoundList*> fresh;
  for (auto& lists : found_)
    for (auto& [type, list] : lists)
      if (!list.stale) fresh.push_back(&list);
  // A level arriving or going is quicker to search again than to sift object by object.
  constexpr size_t kSiftedObjects = 256;
  size_t sifted = 0;
  std::vector<const Transform*> pending{&root};
  while (!pending.empty() && !fresh.empty()) {
    const Transform* t = pending.back();
    pending.pop_back();
    if (++sifted > kSiftedObjects) {
      for (FoundList* list : fresh) list->stale = true;
      return;
    }
    const GameObject& go = t->gameObject();
    std::erase_if(fresh, [&](FoundList* list) {
      if (!list->holds(go)) return false;
      list->stale = true;
      return true;
    });
    for (const Transform* child : t->children_) pending.push_back(child);
  }
}

// --- behaviours ---

void World::RegisterBehaviour(Behaviour& b) {
  if (!b.started_ && !b.startQueued_) {
    b.startQueued_ = true;
    pendingStart_.emplace_back(&b);
  }
  b.dispatchIndex_ = behaviours_.size();
  behaviours_.push_back(&b);
}

void World::UnregisterBehaviour(Behaviour& b) {
  if (b.dispatchIndex_ == Behaviour::kNotListed) return;
  PELLOMAR_ASSERT(b.dispatchIndex_ < behaviours_.size() && behaviours_[b.dispatchIndex_] == &b,
                  "behaviour on '{}' lost its dispatch slot", b.name());
  behaviours_[b.dispatchIndex_] = nullptr;
  b.dispatchIndex_ = Behaviour::kNotListed;
  ++freeDispatchSlots_;
}

void World::FlushStarts() {
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    const Ref<Behaviour> ref = pendingStart_[i];
    Behaviour* b = ref.get();
    if (!b) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->isActiveAndEnabled()) continue;  // queued again when next enabled
    b->started_ = true;
    b->Start();
  }
  pendingStart_.clear();
}

void World::Dispatch(void (Behaviour::*callback)()) {
  FlushStarts();
  // Behaviours enabled during this pass wait for the next one.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    PELLOMAR_ASSERT(!b || b->dispatchIndex_ == i, "dispatch slot {} holds a behaviour that thinks it is elsewhere", i);
    if (b && b->started_) (b->*callback)();
  }
}

void World::NotifyApplicationPause(bool paused) {
  input_.NoteApplicationPause(paused);
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours_[i]; b && b->started_) b->OnApplicationPause(paused);
}

void World::CompactDispatch() {
  if (freeDispatchSlots_ == 0) return;
  size_t out = 0;
  for (Behaviour* b : behaviours_) {
    if (!b) continue;
    b->dispatchIndex_ = out;
    behaviours_[out++] = b;
  }
  behaviours_.resize(out);
  freeDispatchSlots_ = 0;
}

// --- destruction ---

void World::Destroy(GameObject* object, float delaySeconds) {
  if (!object || !object->IsAlive()) return;
  destroyQueue_.push_back({Ref<GameObject>(object), {}, time_.frameTimeAsDouble() + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component* component) {
  if (!component || !component->IsAlive()) return;
  if (!debug::Accept(!dynamic_cast<Transform*>(component), "a transform cannot be destroyed on its own; destroy '{}' instead",
                     component->name()))
    return;
  destroyQueue_.push_back({{}, Ref<Component>(component), time_.frameTimeAsDouble()});
}

void World::DestroyImmediate(GameObject* object) {
  if (!object || !object->IsAlive()) return;
  // While the subtree still stands: once marked as going it is out of every search, so an
  // answer found during the callbacks below holds after them too.
  SubtreeChanged(object->transform());
  std::vector<GameObject*> subtree;
  CollectSubtree(object->transform(), subtree);
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());

  // Disable everything first, then tell every component it is going. A
  // callback may destroy any of these objects at once, so each is re-checked.
  for (auto& r : refs) {
    if (!r) continue;
    r->destroying_ = true;
    for (size_t i = 0; r && i < r->components_.size(); ++i) UpdateEffective(*r->components_[i]);
  }
  for (auto& r : refs) {
    for (size_t i = 0; r && i < r->components_.size(); ++i) {
      Component* c = r->components_[i].get();
      routines_.StopAll(*c);
      const bool tell = c->awoken_ && !c->destroyed_;
      c->destroyed_ = true;
      if (tell) c->OnDestroy();
    }
  }
  if (!refs.front()) return;  // a callback already took it down

  Transform& t = object->transform();
  if (t.parent_) {
    auto& c = t.parent_->children_;
    const auto it = std::remove(c.begin(), c.end(), &t);
    PELLOMAR_ASSERT(it != c.end(), "'{}' is missing from its parent's children", object->name());
    c.erase(it, c.end());
    t.parent_ = nullptr;
  } else {
    RemoveRoot(&t);
  }
  // Taken again: the callbacks may have made objects under these (never woken,
  // they go too). Objects that are going cannot be moved, so nothing left.
  std::vector<GameObject*> going;
  CollectSubtree(t, going);
  // Children first so no transform outlives its parent's list.
  for (auto it = going.rbegin(); it != going.rend(); ++it) {
    GameObject* go = *it;
    PELLOMAR_ASSERT(go->destroying_, "'{}' is freed without being marked as going", go->name());
    for (auto& c : go->components_) routines_.StopAll(*c);
    const size_t index = go->storeIndex_;
    PELLOMAR_ASSERT(index < objects_.size() && objects_[index].get() == go, "'{}' lost its place in the world",
                    go->name());
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
      objects_[index] = std::move(objects_.back());
      objects_[index]->storeIndex_ = index;
    }
    objects_.pop_back();
    if (freeingLater_) {
      owned->MarkGone();
      freeLater_.push_back(std::move(owned));
    } else {
      owned.reset();
    }
  }
}

void World::FreeDestroyed(size_t most) {
  // In the order queued: children before their parents.
  const size_t end = freeLater_.size() - freeLaterNext_ > most ? freeLaterNext_ + most : freeLater_.size();
  for (; freeLaterNext_ < end; ++freeLaterNext_) freeLater_[freeLaterNext_].reset();
  if (freeLaterNext_ == freeLater_.size()) {
    freeLater_.clear();
    freeLaterNext_ = 0;
  }
}

void World::DestroyImmediate(Component* component) {
  // Once marked it is already on its way out (its own OnDestroy, or its object's teardown).
  if (!component || !component->IsAlive() || component->destroyed_ || dynamic_cast<Transform*>(component))
    return;
  ObjectChanged(component->gameObject());
  const Ref<GameObject> go(&component->gameObject());
  const Ref<Component> alive(component);
  component->destroyed_ = true;
  UpdateEffective(*component);
  if (alive) routines_.StopAll(*component);
  if (alive && component->awoken_) component->OnDestroy();
  if (!go || !alive) return;  // a callback took the object down with it
  auto& list = go->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == component) {
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      owned->MarkDead();
      break;
    }
  ObjectChanged(*go);
}

void World::ProcessDestroyQueue() {
  if (destroyQueue_.empty()) return;
  const double now = time_.frameTimeAsDouble();
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : destroyQueue_) (p.at <= now ? due : later).push_back(std::move(p));
  destroyQueue_ = std::move(later);
  // Destroyed now, freed over the next frames: Destroy promised no more than the end of this frame.
  freeingLater_ = true;
  for (auto& p : due) {
    if (p.object) DestroyImmediate(p.object.get());
    if (p.component) DestroyImmediate(p.component.get());
  }
  freeingLater_ = false;
}

// --- lookups ---

GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    const size_t slash = nameOrPath.find('/');
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (Transform* r : roots_) {
      if (r->gameObject().name() != rootName || !r->gameObject().activeInHierarchy()) continue;
      if (Transform* t = r->Find(nameOrPath.substr(slash + 1)); t && t->gameObject().activeInHierarchy())
        return &t->gameObject();
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  Traverse(false, [&](GameObject& go) {
    if (go.name() == nameOrPath) found = &go;
    return found != nullptr;
  });
  return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  const Tag id = Tags::Get(tag);
  GameObject* found = nullptr;
  Traverse(false, [&](GameObject& go) {
    if (go.tag() == id) found = &go;
    return found != nullptr;
  });
  return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  const Tag id = Tags::Get(tag);
  std::vector<GameObject*> out;
  Traverse(false, [&](GameObject& go) {
    if (go.tag() == id) out.push_back(&go);
    return false;
  });
  return out;
}

}  // namespace engine
