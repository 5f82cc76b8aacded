// Linked into every test program of the game: before any test runs, the
// project-wide settings the game sets at start-up (its physics layers and
// their collision rules) are set, as the executable and the tools set them.
#include "game/shared/physics_layers.h"

#include <gtest/gtest.h>

namespace {

class GameStartUp final : public ::testing::Environment {
 public:
  void SetUp() override { game::DefinePhysicsLayers(); }
};

[[maybe_unused]] ::testing::Environment* const kGameStartUp =
    ::testing::AddGlobalTestEnvironment(new GameStartUp);

}  // namespace
