#pragma once
// What each object of a copied tree became in the copy, for the copy's
// references: an open-addressing table of pointers. A level copy makes and
// looks up some ten thousand entries in one frame; a node-based map spent a
// twentieth of that frame allocating and chasing its nodes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

class PointerRemap {
 public:
  void Reserve(size_t entries) {
    size_t capacity = 16;
    while (capacity < entries * 2) capacity <<= 1;
    if (capacity > slots_.size()) Rehash(capacity);
  }
  void Set(const Object* from, Object* to) {
    if (!from) return;
    if ((count_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    Slot& s = slots_[IndexFor(from)];
    if (!s.from) {
      s.from = from;
      ++count_;
    }
    s.to = to;
  }
  // What `from` became, or nullptr when it was not copied.
  Object* Find(const Object* from) const {
    if (!from || slots_.empty()) return nullptr;
    const Slot& s = slots_[IndexFor(from)];
    return s.from ? s.to : nullptr;
  }
  size_t size() const { return count_; }

 private:
  struct Slot {
    const Object* from = nullptr;
    Object* to = nullptr;
  };
  // The slot holding `from`, or the empty one where it would go. The table is
  // never more than half full, so an empty slot is always found.
  size_t IndexFor(const Object* from) const {
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(from));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask)
      if (slots_[i].from == from || !slots_[i].from) return i;
  }
  void Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    count_ = 0;
    for (const Slot& s : old)
      if (s.from) Set(s.from, s.to);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace engine
