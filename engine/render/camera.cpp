/*
 * Picks the main camera and converts points between world, viewport and screen space. World points
 * go through the view, a z mirror and the projection; screen points come back by inverting that
 * same product into a ray. The pixel size and aspect are worked out from the target and rect on
 * each call, so nothing here needs refreshing after a field changes. Activation adds the camera to
 * the render system's list, which the main-camera search walks.
 */
#include "engine/render/camera.h"

#include "engine/render/render_system.h"
#include "engine/scene/world.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Camera* Camera::main() {
  World* w = World::Current();
  return w ? main(*w) : nullptr;
}

Camera* Camera::main(const World& world) {
  RenderSystem* rs = world.FindSystem<RenderSystem>();
  if (!rs) return nullptr;
  static const Tag kMainCamera = Tags::Get("MainCamera");
  Camera* first = nullptr;
  for (Camera* c : rs->cameras()) {
    // A tagged camera wins wherever it stands in the list; the first one seen is only the
    // fallback.
    if (c->gameObject().CompareTag(kMainCamera)) return c;
    if (!first) first = c;
  }
  return first;
}

int Camera::pixelWidth() const {
  const int full = targetTexture ? targetTexture->width() : world().screen().width;
  // At least one pixel, so a tiny rect cannot make aspect() divide by zero.
  return std::max(1, static_cast<int>(std::lround(full * rect.z)));
}

int Camera::pixelHeight() const {
  const int full = targetTexture ? targetTexture->height() : world().screen().height;
  return std::max(1, static_cast<int>(std::lround(full * rect.w)));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
  // Rigid placement only: scale on a camera's object does not distort the view.
  const Mat4 placement = Compose(transform().position(), transform().rotation(), Vec3(1.0f));
  return glm::inverse(placement);
}

Mat4 Camera::projectionMatrix() const {
  const float n = std::max(nearClipPlane, 1e-4f);
  // Far stays beyond near, since equal planes would make the projection's depth term divide by
  // zero.
  const float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(fieldOfView * kDeg2Rad, aspect(), n, f);
}

Mat4 Camera::viewProjectionMatrix() const {
  // GL looks down -z; our cameras look down +z, so the view is mirrored in z.
  // Mirroring flips triangle winding too, which is why the renderer treats
  // clockwise triangles as front faces.
  const Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
  return projectionMatrix() * flipZ * worldToCameraMatrix();
}

Vec3 Camera::WorldToViewportPoint(const Vec3& p) const {
  const Vec4 clip = viewProjectionMatrix() * Vec4(p, 1.0f);
  const float distance = (worldToCameraMatrix() * Vec4(p, 1.0f)).z;
  // In perspective w equals the distance ahead, so it is near zero at the eye's plane. Behind the
  // camera it is negative and x and y come out mirrored; callers can tell by the negative z.
  const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, distance};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
  const Vec3 v = WorldToViewportPoint(p);
  // Dividing by the rect recovers the whole target's size: 640 pixels at rect.z = 0.5 give 1280.
  // With rect.x = 0.5, viewport x 0.5 then lands at (0.5 + 0.25) * 1280 = 960.
  const float fullW = static_cast<float>(pixelWidth()) / rect.z, fullH = static_cast<float>(pixelHeight()) / rect.w;
  return {(rect.x + v.x * rect.z) * fullW, (rect.y + v.y * rect.w) * fullH, v.z};
}

Ray Camera::ViewportPointToRay(const Vec2& v) const {
  const Mat4 inv = glm::inverse(viewProjectionMatrix());
  const Vec2 ndc = v * 2.0f - 1.0f;
  // Unprojects the same point on the near (-1) and far (1) planes, so the ray starts on the near
  // plane, not at the eye.
  Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
  a /= a.w;
  b /= b.w;
  return Ray(Vec3(a), Vec3(b - a));
}

Ray Camera::ScreenPointToRay(const Vec2& s) const {
  const float fullW = static_cast<float>(pixelWidth()) / rect.z, fullH = static_cast<float>(pixelHeight()) / rect.w;
  const Vec2 v((s.x / fullW - rect.x) / rect.z, (s.y / fullH - rect.y) / rect.w);
  return ViewportPointToRay(v);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
  const Ray ray = ScreenPointToRay(Vec2(s));
  // z is a distance along the camera's forward, not along the ray.
  const Vec3 fwd = transform().forward();
  const Vec3 eye = transform().position();
  const float along = glm::dot(ray.direction, fwd);
  if (orthographic || std::abs(along) < 1e-6f) return ray.origin + fwd * (s.z - glm::dot(ray.origin - eye, fwd));
  // The origin's own depth is taken off first: with near 0.3 and s.z = 10, the ray still has 9.7
  // to cover along forward.
  const float t = (s.z - glm::dot(ray.origin - eye, fwd)) / along;
  return ray.GetPoint(t);
}

void Camera::Render() {
  if (RenderSystem* rs = world().FindSystem<RenderSystem>()) rs->RenderCamera(*this);
}

void Camera::VisitFields(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("orthographic", orthographic);
  v.Field("orthographicSize", orthographicSize);
  v.Field("depth", depth);
  v.Field("clearFlags", clearFlags);
  v.Field("backgroundColor", backgroundColor);
  v.Field("cullingMask", cullingMask);
  v.Field("rect", rect);
}

void Camera::OnEffectiveChanged(bool active) {
  RenderSystem& rs = world().GetSystem<RenderSystem>();
  if (active)
    rs.AddCamera(this);
  else
    rs.RemoveCamera(this);
}

}  // namespace engine
