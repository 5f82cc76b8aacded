// Projection and picking: what the pilot, the whip and the UI fly-to effects rely on.
#include "engine/app/headless_driver.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Takes away the part of d that lies along the ray and measures what is left, which holds only
// while r.direction has length 1. From origin 0 along (0, 0, 1), the point (3, 4, 10) leaves (3,
// 4, 0), so the distance is 5. The ray is treated as an endless line, so a point behind its origin
// can also measure 0.
float DistanceToRay(const Ray& r, const Vec3& p) {
  const Vec3 d = p - r.origin;
  return glm::length(d - r.direction * glm::dot(d, r.direction));
}

// The Euler angles are in degrees. The object gets no tag, so a test that needs the main camera
// tag must set it itself.
Camera* MakeCamera(World& w, Vec3 position, Vec3 euler) {
  auto* go = w.CreateObject("Camera");
  go->transform().SetPosition(position);
  go->transform().SetEulerAngles(euler);
  return go->AddComponent<Camera>();
}

}  // namespace

TEST(CameraProjection, RightIsRightAndUpIsUpWithTheOriginBottomLeft) {
  HeadlessDriver d(1, 540, 960);
  Camera* cam = MakeCamera(d.world(), {0, 0, 0}, {0, 0, 0});
  // A point straight ahead lands at half of the 540 by 960 view, (270, 480), and z carries its
  // distance in front of the camera.
  const Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 270.0f);
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 480.0f);
  // Behind the camera reads as a negative distance.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -3}).z, 0.0f);
  // The top edge of a 60 degree view at distance 10.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 10 * std::tan(30 * kDeg2Rad), 10}).y, 960.0f, 0.05f);
}

TEST(CameraProjection, ARayThroughAProjectedPointPassesThroughIt) {
  struct Case {
    Vec3 camPos, camEuler, point;
    bool ortho;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1.5f, -2, 12}, false},
      {{0, 6, -8}, {25, 0, 0}, {-3, 0, 4}, false},
      {{2, 1, 3}, {10, 140, 5}, {0, 0, 0}, false},
      {{0, 0, -10}, {0, 0, 0}, {4, 3, 0}, true},
  };
  for (const Case& c : cases) {
    HeadlessDriver d(1, 540, 960);
    Camera* cam = MakeCamera(d.world(), c.camPos, c.camEuler);
    cam->orthographic = c.ortho;
    // s keeps the depth in z. The ray needs only x and y, while ScreenToWorldPoint further down
    // needs all three to come back to the same point.
    const Vec3 s = cam->WorldToScreenPoint(c.point);
    const Ray ray = cam->ScreenPointToRay(Vec2(s));
    EXPECT_LT(DistanceToRay(ray, c.point), 1e-3f) << "camera at " << c.camPos.x << "," << c.camPos.y << "," << c.camPos.z;
    // DistanceToRay would also accept a ray pointing backwards, so the sign of this dot product
    // checks that the point lies ahead.
    EXPECT_GT(glm::dot(c.point - ray.origin, ray.direction), 0.0f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_LT(glm::length(back - c.point), 2e-3f);
  }
}

TEST(CameraProjection, TheCentreRayLooksAlongForwardAndFollowsATargetTexture) {
  HeadlessDriver d(1, 540, 960);
  Camera* cam = MakeCamera(d.world(), {0, 2, 0}, {30, 45, 0});
  const Ray r = cam->ScreenPointToRay(Vec2(270, 480));
  EXPECT_LT(glm::length(r.direction - cam->transform().forward()), 1e-4f);
  // From here the texture's 200 by 100 replaces the 540 by 960 view, so a point straight ahead
  // projects to x = 100 instead of 270.
  cam->targetTexture = std::make_shared<RenderTexture>(200, 100);
  EXPECT_EQ(cam->pixelWidth(), 200);
  EXPECT_NEAR(cam->WorldToScreenPoint(cam->transform().position() + cam->transform().forward() * 5.0f).x, 100.0f, 1e-2f);
}

TEST(CameraProjection, MainIsTheTaggedEnabledCamera) {
  HeadlessDriver d;
  EXPECT_EQ(Camera::main(d.world()), nullptr);
  Camera* first = MakeCamera(d.world(), {}, {});
  Camera* tagged = MakeCamera(d.world(), {}, {});
  // With no camera tagged, an untagged one is used, here the one made first.
  EXPECT_EQ(Camera::main(d.world()), first);
  tagged->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(d.world()), tagged);
  // A disabled camera is passed over even when it holds the tag, so the choice falls back to the
  // first.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(d.world()), first);
  // The call without a world looks in the current one, so this world has to be made current first.
  d.world().MakeCurrent();
  EXPECT_EQ(Camera::main(), first);
}
