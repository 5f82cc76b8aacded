#pragma once
// A count of the changes that can move what the simulation sees: any
// transform touched and any layer set, on this thread. Physics compares it with
// the count at its last pass and skips scanning every collider and body when
// nothing changed (rays cast one after another, with nothing moved between them).
#include <cstdint>

namespace engine::scene_changes {

inline thread_local uint64_t count = 0;
inline void Note() { ++count; }

}  // namespace engine::scene_changes
