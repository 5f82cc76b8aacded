// What keeps an enemy readable on a phone screen: a thrown weapon flying at
// the runner is flagged, a health bar never grows into a slab however near it
// comes, and no enemy wears the runner's warm red.
#include "game/enemies/health_bar_controller.h"
#include "game/enemies/incoming_danger_marker.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace enemy_test {
namespace {

using engine::Vec3;
using game::HealthBarController;
using game::IncomingDangerMarker;

TEST(IncomingDanger, OnlyAThrowClosingInWithinReachIsFlagged) {
  const Vec3 runner(0, 1.2f, 0);
  struct Case {
    const char* what;
    Vec3 position, velocity;
    bool incoming;
  };
  const Case cases[] = {
      {"lobbed at the runner from ahead", {0, 3, 8}, {0, 2, -6}, true},
      {"falling straight onto the runner", {0, 4, 0.2f}, {0, -8, 0}, true},
      {"knocked away by the pole", {0, 2, 3}, {0, 3, 6}, false},
      {"gone past the runner", {3, 2, -1}, {0, 0, -6}, false},
      {"coming but still too far to matter", {0, 3, 20}, {0, 2, -8}, false},
      {"at rest on the track beside the runner", {1, 0.2f, 1}, {0, 0, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IncomingDangerMarker::Incoming(c.position, c.velocity, runner, 14.0f, 0.5f), c.incoming) << c.what;
}

TEST(HealthBarSize, ABarNearTheCameraShrinksToItsShareOfTheView) {
  const float tanHalfWidth = std::tan(glm::radians(65.0f) * 0.5f) * (540.0f / 960.0f);
  struct Case {
    float distance;
    float expected;  // the scale
  };
  // 0.64 m wide, at most 16% of the view's width.
  const Case cases[] = {{10.0f, 1.0f}, {6.0f, 1.0f}, {2.0f, 0.16f * 2 * 2.0f * tanHalfWidth / 0.64f},
                        {0.5f, 0.16f * 2 * 0.5f * tanHalfWidth / 0.64f}};
  for (const Case& c : cases) {
    const float scale = HealthBarController::ScreenClampScale(0.64f, c.distance, tanHalfWidth, 0.16f);
    EXPECT_NEAR(scale, c.expected, 1e-4f) << c.distance;
    EXPECT_LE(0.64f * scale / (2 * c.distance * tanHalfWidth), 0.16f + 1e-4f) << c.distance;
  }
  EXPECT_EQ(HealthBarController::ScreenClampScale(0.64f, 0.5f, tanHalfWidth, 0.0f), 1.0f) << "no limit";
  const float behind = HealthBarController::ScreenClampScale(0.64f, -1.0f, tanHalfWidth, 0.16f);
  EXPECT_GT(behind, 0.0f) << "never flat, so its transform stays invertible";
  EXPECT_LT(behind, 0.1f);
}

// The shipped materials: warm and red-led for the runner, cool for every enemy.
engine::Vec3 Colour(const std::string& material) {
  std::ifstream file(std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets" / (material + ".json"));
  const nlohmann::json doc = file ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
  const std::string hex = doc.is_object() ? doc.value("color", "") : "";
  if (hex.size() < 7) return Vec3(-1.0f);
  auto channel = [&](int i) { return static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
  return {channel(0), channel(1), channel(2)};
}

TEST(EnemyPalette, NoEnemyWearsTheRunnersRed) {
  const Vec3 runner = Colour("Materials/Game/PlayerClothes");
  ASSERT_GT(runner.x, runner.z + 0.3f) << "the runner is red";
  for (const char* material :
       {"Materials/Enemies/ClothesBasic", "Materials/Enemies/ClothesRunner", "Materials/Enemies/ClothesThrower",
        "Materials/Enemies/ClothesRobot", "Materials/Enemies/Robot", "Materials/Enemies/Skin",
        "Materials/Enemies/BareFeet"}) {
    const Vec3 c = Colour(material);
    ASSERT_GE(c.x, 0.0f) << material;
    // Red never leads: blue or green is at least as strong.
    EXPECT_LE(c.x, std::max(c.y, c.z)) << material;
  }
}

}  // namespace
}  // namespace enemy_test
