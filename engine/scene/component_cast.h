#pragma once
// dynamic_cast with its answer remembered per dynamic type. Scene searches
// (GetComponent, FindObjectsOfType) ask "is this component a T?" of every
// component they pass, many thousands a frame, and a dynamic_cast that fails
// walks the class tree comparing type names. For one most-derived type the
// answer, and the pointer adjustment, never change, so each is worked out once.
#include <cstddef>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

template <class T, class From>
T* ComponentCast(From* p) {
  if (!p) return nullptr;
  // No real adjustment comes near it, on 64-bit or 32-bit (browser) pointers.
  constexpr std::ptrdiff_t kNotA = std::numeric_limits<std::ptrdiff_t>::min();
  thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  const std::type_info* dynamicType = &typeid(*p);
  auto it = offsets.find(dynamicType);
  if (it == offsets.end()) {
    T* cast = dynamic_cast<T*>(p);
    const std::ptrdiff_t offset =
        cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(p) : kNotA;
    it = offsets.emplace(dynamicType, offset).first;
  }
  if (it->second == kNotA) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_const_t<From>*>(p)) + it->second);
}

}  // namespace engine
