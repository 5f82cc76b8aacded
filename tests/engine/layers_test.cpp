// Physics layer names: the engine's built-in slots, and the names a project
// defines at start-up.
#include "engine/scene/tags.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

TEST(Layers, TheEngineNamesOnlyItsBuiltInSlotsAndAProjectNamesTheRest) {
  const std::set<int> builtIn{0, 1, 2, 4, 5};
  for (int slot = 0; slot < Layers::kCount; ++slot) {
    if (slot == 30) continue;  // named below, in whichever order the tests run
    SCOPED_TRACE(slot);
    EXPECT_EQ(Layers::LayerToName(slot).empty(), builtIn.count(slot) == 0);
  }
  EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
  EXPECT_TRUE(Layers::Define(30, "Sparks"));
  EXPECT_EQ(Layers::NameToLayer("Sparks"), 30);
  EXPECT_EQ(Layers::Mask({"Default", "Sparks", "no such layer"}), (1u << 0) | (1u << 30));
  EXPECT_FALSE(Layers::Define(32, "Beyond"));
  EXPECT_EQ(Layers::NameToLayer("Beyond"), -1);
}
