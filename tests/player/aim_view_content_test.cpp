// What the shipped player rig and main camera show while the runner steers:
// the pole's tip inside the portrait screen over the whole steering range, the
// shaft seen from above rather than end-on, and the runner kept out of its own
// first-person view.
#include "engine/math/math.h"
#include "tests/support/content_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace player_test {
namespace {

using nlohmann::json;

// The game's default window, portrait.
constexpr float kAspect = 540.0f / 960.0f;

json LoadAsset(const std::string& name) {
  std::ifstream file(std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets" / (name + ".json"));
  return file ? json::parse(file, nullptr, false) : json();
}

using test_support::ComponentFields;
using test_support::FindByName;

engine::Vec3 Vec(const json& node, const char* key, engine::Vec3 fallback = engine::Vec3(0.0f)) {
  if (!node.contains(key)) return fallback;
  const json& v = node[key];
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

struct AimRig {
  engine::Vec3 anchor{0.0f};       // the steered weapon's place on the runner
  float tipAlong = 0.0f;           // the tip's distance along the pole
  engine::Vec3 eye{0.0f};          // the first-person pivot
  engine::Quat look{engine::kIdentity};
  float fieldOfView = 60.0f, nearPlane = 0.3f;
  float limitY = 0.0f, topLimitX = 0.0f, bottomLimitX = 0.0f;
};

class AimView : public ::testing::Test {
 protected:
  void SetUp() override {
    const json player = LoadAsset("Prefabs/Player");
    scene = LoadAsset("Scenes/Main");
    ASSERT_TRUE(player.contains("root") && scene.contains("objects"));
    const json& root = player["root"];
    const json* weapon = FindByName(root, "Weapon");
    const json* tip = FindByName(root, "Tip");
    const json* fps = FindByName(root, "FpsPivot");
    const json* controller = ComponentFields(root, "PlayerController");
    ASSERT_TRUE(weapon && tip && fps && controller);
    rig.anchor = Vec(*weapon, "position");
    rig.tipAlong = Vec(*tip, "position").z;
    rig.eye = Vec(*fps, "position");
    rig.look = engine::Euler(Vec(*fps, "rotation"));
    rig.limitY = (*controller)["weaponLimitY"].get<float>();
    rig.topLimitX = (*controller)["weaponTopLimitX"].get<float>();
    rig.bottomLimitX = (*controller)["weaponBottomLimitX"].get<float>();
    for (const json& object : scene["objects"]) {
      if (object.value("tag", "") != "MainCamera") continue;
      const json* lens = ComponentFields(object, "Camera");
      ASSERT_NE(lens, nullptr);
      rig.fieldOfView = lens->value("fieldOfView", 60.0f);
      rig.nearPlane = lens->value("nearClipPlane", 0.3f);
      camera = ComponentFields(object, "CameraController");
    }
    ASSERT_NE(camera, nullptr) << "the main scene has its camera rig";
  }

  // A point seen from the first-person pivot: x and y over the half-extents of
  // the view (inside the screen within -1..1), z its depth.
  engine::Vec3 Seen(const engine::Vec3& world) const {
    const engine::Vec3 local = glm::inverse(rig.look) * (world - rig.eye);
    const float t = std::tan(glm::radians(rig.fieldOfView) * 0.5f);
    return {local.x / (local.z * t * kAspect), local.y / (local.z * t), local.z};
  }

  json scene;
  AimRig rig;
  const json* camera = nullptr;  // the main camera's rig fields, inside scene
};

TEST_F(AimView, TheTipStaysOnScreenOverTheWholeSteeringRange) {
  for (float pitch : {-rig.topLimitX, 0.0f, rig.bottomLimitX}) {
    for (float yaw : {-rig.limitY, 0.0f, rig.limitY}) {
      SCOPED_TRACE(testing::Message() << "pitch " << pitch << " yaw " << yaw);
      const engine::Vec3 tip = rig.anchor + engine::Euler(pitch, yaw, 0.0f) * engine::Vec3(0, 0, rig.tipAlong);
      const engine::Vec3 seen = Seen(tip);
      EXPECT_GT(seen.z, rig.nearPlane);
      EXPECT_LT(std::abs(seen.x), 0.95f);
      EXPECT_LT(std::abs(seen.y), 0.95f);
    }
  }
}

TEST_F(AimView, TheViewLooksDownOnThePoleMoreSteeplyThanItCanDip) {
  // Looking down the shaft's own line shows its end, not the pole.
  const engine::Vec3 toAnchor = rig.anchor - rig.eye;
  const float down = glm::degrees(std::atan2(-toAnchor.y, std::hypot(toAnchor.x, toAnchor.z)));
  EXPECT_GT(down, rig.bottomLimitX + 10.0f);
}

TEST_F(AimView, TheRunnerIsLeftOutOfItsOwnFirstPersonView) {
  EXPECT_EQ(camera->value("runnerLayer", ""), "Player");
  // Hidden before the camera reaches the runner's head on its way in from the third-person pivot.
  const float headToPivot = glm::length(rig.eye - engine::Vec3(0.0f, 1.7f, 0.0f));
  EXPECT_GT(camera->value("runnerHideDistance", 0.0f), headToPivot);
}

// The crossbars of both gates in every level are on the layer the throw views
// leave out, so the camera gliding down past them never draws a bar across the picture.
TEST_F(AimView, TheGatesCrossbarsAreOnTheLayerTheThrowViewsLeaveOut) {
  const std::string hidden = camera->value("throwHiddenLayer", "");
  ASSERT_FALSE(hidden.empty());
  for (const char* level : {"TutorialLevels/Tutorial 1", "TutorialLevels/Tutorial 2", "Levels/Level 1",
                            "Levels/Level 2", "Levels/Level 3", "Levels/Level 4", "Levels/Level 5"}) {
    SCOPED_TRACE(level);
    const json doc = LoadAsset(level);
    ASSERT_TRUE(doc.contains("root"));
    for (const char* gate : {"VictoryGate", "ThrowGate"}) {
      const json* g = FindByName(doc["root"], gate);
      ASSERT_NE(g, nullptr) << gate;
      const json* bar = FindByName(*g, "ArchTop");
      ASSERT_NE(bar, nullptr) << gate;
      EXPECT_EQ(bar->value("layer", ""), hidden) << gate;
    }
  }
}

}  // namespace
}  // namespace player_test
