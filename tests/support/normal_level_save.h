#pragma once
// A save past both tutorials, at a normal level: the tests that play a zone's
// level start from it instead of the first tutorial.
#include "game/gameplay/save_load.h"

namespace test_support {

// `levelIndex`: the zero-based normal level the game stands at.
inline void SeedNormalLevel(int levelIndex) {
  game::SaveLoad::SetInt("TutorialLevelSave", 2);
  game::SaveLoad::SetInt("LevelSave", levelIndex);
}

}  // namespace test_support
