#pragma once
// The game's version. Raise it whenever a change alters how a run plays (the
// rules, the content, the pilot): a replay carries the version it was recorded
// on, and a replay from another version would drift from what was seen.
namespace game {

inline constexpr const char* kGameVersion = "0.26.0";

}  // namespace game
