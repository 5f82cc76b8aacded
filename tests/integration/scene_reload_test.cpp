// The shipped main scene loaded again and again while the game runs, as the
// tester panel's reset does: every reload leaves the world as sound and as
// large as the one before, references into the old scene read empty, and the
// banner frame is the one made at the start.
#include "engine/app/headless_driver.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/template.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/monetisation/banner_frame.h"
#include "game/monetisation/iap_controller.h"
#include "game/player/player_controller.h"
#include "shipped_scene_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace integration_test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Resident memory of this process in KiB (0 where it cannot be read).
long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * 4;
}

struct WorldSize {
  size_t objects = 0, behaviours = 0, bodies = 0, colliders = 0, routines = 0, templates = 0, listeners = 0;
  bool operator==(const WorldSize&) const = default;
};

void PrintTo(const WorldSize& s, std::ostream* os) {
  *os << s.objects << " objects, " << s.behaviours << " behaviours, " << s.bodies << " bodies, " << s.colliders
      << " colliders, " << s.routines << " routines, " << s.templates << " templates, " << s.listeners
      << " scene listeners";
}

class SceneReload : public ShippedSceneTest {
 protected:
  SceneReload() : ShippedSceneTest("pellomar-reload") {}
  void Reload() {
    engine::World& w = driver_.world();
    engine::SceneLoader::LoadSceneWhileRunning(w, w.settings().buildIndex);
    driver_.Step();  // the load, at the end of this frame
    driver_.Step();  // the new scene's first run places its level
  }
  WorldSize Size() {
    engine::World& w = driver_.world();
    auto& physics = w.GetSystem<engine::PhysicsWorld>();
    return {w.objectCount(), w.behaviourCount(), physics.bodyCount(), physics.colliderCount(),
            w.routines().Count(), engine::Resources::Loaded<engine::Template>().size(),
            w.sceneLoadedListenerCount()};
  }
};

TEST_F(SceneReload, AHundredReloadsOfTheMainSceneKeepTheWorldFlatAndLeaveNoReferenceBehind) {
  Load();
  engine::World& w = driver_.world();
  // The manager keeps the template of the level it plays, but a reload makes a
  // new manager that loads it again; held here across reloads, every reload
  // places it without parsing it again (most of a reload's cost under the
  // sanitizers), and nothing else changes.
  const auto level = engine::Resources::Load<engine::Template>("Assets/TutorialLevels/Tutorial 1");
  ASSERT_TRUE(level);
  const engine::Ref<game::BannerFrame> frame(game::BannerFrame::Kept());
  ASSERT_TRUE(frame);
  for (int i = 0; i < 10; ++i) Reload();
  const WorldSize settled = Size();
  const long settledKiB = ResidentKiB();

  constexpr int kReloads = 90;
  for (int i = 0; i < kReloads; ++i) {
    const engine::Ref<game::GameplayManager> manager(game::GameplayManager::Main());
    const engine::Ref<game::PlayerController> player(game::PlayerController::Main());
    const engine::Ref<engine::GameObject> placed(manager->CurrentLevel());
    ASSERT_TRUE(manager && player && placed);
    Reload();
    ASSERT_FALSE(manager) << "reload " << i;
    ASSERT_FALSE(player) << "reload " << i;
    ASSERT_FALSE(placed) << "reload " << i;
    // The sanitizers catch a dangling pointer at its first use; the full check of every link is
    // costly under them, so it runs every tenth reload.
    if (i % 10 == 9) {
      ASSERT_TRUE(w.Validate().empty()) << ::testing::PrintToString(w.Validate());
    }
  }
  EXPECT_EQ(Size(), settled);
  EXPECT_EQ(game::BannerFrame::Kept(), frame.get()) << "the frame made first is the one kept";
  EXPECT_EQ(w.FindObjectsOfType<game::BannerFrame>(true).size(), 1u);
  EXPECT_NE(game::IAPController::Instance(), nullptr);
  const long grownKiB = ResidentKiB() - settledKiB;
  std::printf("[ reload   ] %zu objects; resident memory %ld KiB after 10 reloads, %+ld KiB over %d more\n",
              settled.objects, settledKiB, grownKiB, kReloads);
  // The sanitizers hold freed memory back for a while, so only a plain build can tell growth.
  if (!kSanitized) {
    EXPECT_LT(grownKiB, 8 * 1024) << "resident memory grew by " << grownKiB << " KiB over " << kReloads << " reloads";
  }
}

}  // namespace
}  // namespace integration_test
