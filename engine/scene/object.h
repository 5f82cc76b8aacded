#pragma once
// Base of everything that lives in a world and can be referred to: objects and
// their components. A Ref to one reads as empty once it has been destroyed.
#include "engine/debug/assert.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#if defined(PELLOMAR_ASSERTS)
#include <thread>
#endif

namespace engine {

namespace detail {

// Whether an object still lives, held by the object and by every Ref to it and
// freed by the last of them. Objects and their Refs belong to the main thread,
// so the count is a plain one: a shared_ptr's atomic count cost every Ref copy
// (contact events, routines, animators) a locked instruction.
struct LifeToken {
  uint32_t holders = 1;
  bool alive = true;
};

#if defined(PELLOMAR_ASSERTS)
// The thread that runs static initialisation: the main one.
inline const std::thread::id kObjectThread = std::this_thread::get_id();
inline bool OnObjectThread() {
  return kObjectThread == std::thread::id() || std::this_thread::get_id() == kObjectThread;
}
#endif

inline LifeToken* Hold(LifeToken* t) {
  PELLOMAR_ASSERT(OnObjectThread(), "a Ref was copied off the main thread");
  if (t) ++t->holders;
  return t;
}

inline void Release(LifeToken* t) {
  PELLOMAR_ASSERT(OnObjectThread(), "a Ref was dropped off the main thread");
  if (t && --t->holders == 0) delete t;
}

}  // namespace detail

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() {
    alive_->alive = false;
    detail::Release(alive_);
  }

  bool IsAlive() const { return alive_->alive; }
  detail::LifeToken* LifeToken() const { return alive_; }

 protected:
  void MarkDead() { alive_->alive = false; }

 private:
  detail::LifeToken* alive_ = new detail::LifeToken;
};

// A non-owning reference that never dangles: after its target is destroyed it
// reads as null. Copying is cheap (one count).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), alive_(target ? detail::Hold(target->LifeToken()) : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}
  Ref(const Ref& other) : ptr_(other.ptr_), alive_(detail::Hold(other.alive_)) {}
  Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)), alive_(std::exchange(other.alive_, nullptr)) {}
  Ref& operator=(const Ref& other) {
    if (this != &other) {
      detail::Hold(other.alive_);
      detail::Release(alive_);
      ptr_ = other.ptr_;
      alive_ = other.alive_;
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      detail::Release(alive_);
      ptr_ = std::exchange(other.ptr_, nullptr);
      alive_ = std::exchange(other.alive_, nullptr);
    }
    return *this;
  }
  ~Ref() { detail::Release(alive_); }

  T* get() const { return ptr_ && alive_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True when this once pointed at something that is gone now.
  bool IsStale() const { return ptr_ && !alive_->alive; }
  void Reset() {
    ptr_ = nullptr;
    detail::Release(std::exchange(alive_, nullptr));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  detail::LifeToken* alive_ = nullptr;
};

// A reference whose static type is only known to be some Object.
template <class T>
T* Cast(Object* o) {
  return dynamic_cast<T*>(o);
}

}  // namespace engine
