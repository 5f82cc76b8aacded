#pragma once
// A count of the changes that can move what the simulation sees: any
// transform touched and any layer set, on this thread. Physics compares it with
// the count at its last pass and skips scanning every collider and body when
// nothing changed (rays cast one after another, with nothing moved between them).
#include <cstdint>

namespace engine::scene_changes {

inline thread_local uint64_t count = 0;
inline void Note() { ++count; }

// A count of the objects moved to another parent on this thread. Which body a
// collider belongs to can change only with one (or with a body added or
// removed, which the physics hears of itself).
inline thread_local uint64_t parents = 0;
inline void NoteParents() { ++parents; }

// A count of the components attached on this thread. Whether any component
// handles a contact's stays can only change with one: otherwise a component
// only ever stops handling them. (A collider moved to another body ends its
// contacts and starts them anew.)
inline thread_local uint64_t listeners = 0;
inline void NoteListeners() { ++listeners; }

}  // namespace engine::scene_changes
