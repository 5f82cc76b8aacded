/*
 * Draws the picture of a world: it keeps lists of registered cameras, renderers, lights and
 * overlays, and turns them into GL draw calls. Render draws the cameras with a target texture
 * first, then those on the screen by depth, then the overlays. For a camera, the renderers fill
 * one shared queue, whose meshes are culled, sorted, uploaded as instances and drawn opaque first,
 * then the sky, then the blended things far to near. The GL programs and buffers are made on first
 * use and belong to one context generation, so drawing starts by checking them.
 */
#include "engine/render/render_system.h"

#include "engine/assets/resources.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <numeric>

namespace engine {

using namespace gl;

namespace {

// Lighting and fog are worked out per vertex: on a software rasterizer the
// fragment stage is what costs, and faces of boxes are flat anyway.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uEyeForward;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec2 uFogRange;
out vec3 vLight;
out vec4 vColor;
out vec2 vUV;
out float vFog;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vColor = iColor;
  vec4 wp = m * vec4(aPos, 1.0);
  vLight = vec3(1.0);
  if (uLit == 1) {
    // Inverse-transpose for rotation and per-axis scale, without a matrix inverse.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-12))));
    vLight = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
  }
  vUV = aUV;
  float depth = dot(wp.xyz - uEye, uEyeForward);
  vFog = (uFogRange.y - depth) / max(uFogRange.y - uFogRange.x, 1e-4);
  gl_Position = uViewProj * wp;
}
)";

// vFog is 1 where fog starts and 0 where it ends: with a range of 10 to 30, depth 15 gives (30 -
// 15) / 20 = 0.75, so three quarters of the surface's own colour stay. It is clamped here and not
// per vertex, because clamping first would bend the ramp across a large triangle that spans the
// start or the end.
const char* kMeshFs = R"(
in vec3 vLight;
in vec4 vColor;
in vec2 vUV;
in float vFog;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
  vec4 c = vColor;
  if (uUseTex == 1) c *= texture(uTex, vUV);
  c.rgb *= vLight;
  if (uFog == 1) c.rgb = mix(uFogColor, c.rgb, clamp(vFog, 0.0, 1.0));
  oColor = c;
}
)";

// Positions need no model matrix: they arrive in world space, or in pixels when
// DrawScreenTriangles sets the projection. Depth is measured along the view direction, not as
// distance from the eye, so fog forms flat layers parallel to the screen.
const char* kDynamicVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uEyeForward;
out vec2 vUV;
out vec4 vColor;
out float vDepth;
void main() {
  vUV = aUV;
  vColor = aColor;
  vDepth = dot(aPos - uEye, uEyeForward);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fog changes the colour and leaves alpha alone, so a distant sprite turns into the fog colour but
// keeps its outline. There is no switch for the texture; the caller binds plain white when there
// is none.
const char* kDynamicFs = R"(
in vec2 vUV;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;
void main() {
  vec4 c = texture(uTex, vUV) * vColor * uColor;
  if (uFog == 1) {
    float f = clamp((uFogRange.y - vDepth) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    c.rgb = mix(uFogColor, c.rgb, f);
  }
  oColor = c;
}
)";

// A grid over the screen, generated from the vertex index. The gradient is
// worked out per vertex (the view direction is linear in screen position), so
// the fragment stage only passes the colour on.
const char* kSkyVs = R"(
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 vColor;
const int kColumns = 4;
const int kRows = 24;
void main() {
  int quad = gl_VertexID / 6, corner = gl_VertexID - quad * 6;
  int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 cell = vec2(float(quad - (quad / kColumns) * kColumns + cx), float(quad / kColumns + cy));
  vec2 p = cell / vec2(float(kColumns), float(kRows)) * 2.0 - 1.0;
  vec3 dir = uForward + p.x * uRight + p.y * uUp;
  float t = clamp(normalize(dir).y, 0.0, 1.0);
  vColor = mix(uBottom, uTop, sqrt(t));
  // At the far plane: drawn after the opaque surfaces, it only fills what they left.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Alpha is written as given, since DrawSky turns blending off.
const char* kSkyFs = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";
// Has to match kColumns and kRows in kSkyVs, times six corners for each cell: 576 vertices. The
// shader reads no buffer, so this count alone decides how much of the screen is covered.
constexpr int kSkyVertices = 4 * 24 * 6;

// Particles: a camera-facing square per instance, its corners from the vertex
// index. Fog is worked out per vertex (a particle is small), and without a
// texture the sprite is a soft round dot worked out per pixel, so no texture
// is fetched: on a software rasterizer the fragment stage is what costs.
const char* kParticleVs = R"(
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uEyeForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec4 uColor;
uniform int uAdditive;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec2 vUV;
out vec4 vColor;
void main() {
  // A strip of four corners: (-,-) (+,-) (-,+) (+,+).
  vec2 q = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) - 0.5;
  vec3 wp = iPosSize.xyz + (uRight * q.x + uUp * q.y) * iPosSize.w;
  vUV = q + 0.5;
  vec4 c = iColor * uColor;
  if (uFog == 1) {
    float f = clamp((uFogRange.y - dot(wp - uEye, uEyeForward)) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    // Added light fades out in the fog; covering colour turns into it.
    if (uAdditive == 1) c.a *= f; else c.rgb = mix(uFogColor, c.rgb, f);
  }
  vColor = c;
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

const char* kParticleFs = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uUseTex;
out vec4 oColor;
void main() {
  vec4 c = vColor;
  if (uUseTex == 1) {
    c *= texture(uTex, vUV);
  } else {
    // Solid in the middle, fading over the outer part of the radius.
    vec2 d = vUV * 2.0 - 1.0;
    c.a *= clamp((1.0 - dot(d, d)) * 1.6, 0.0, 1.0);
  }
  oColor = c;
}
)";

// Returns 0 when the source does not compile and appends the driver's message to `error`. The
// header goes in front because GLSL wants #version before anything else in the source.
GLuint Compile(GLenum kind, const std::string& header, const char* body, std::string* error) {
  const GLuint s = glCreateShader(kind);
  const std::string src = header + body;
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // A longer message is cut to fit, and GL ends it with a zero, so it can be appended as a
    // string.
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    *error += buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Below this many pixels of bounding radius a mesh's lighter stand-in is drawn.
constexpr float kLowDetailPixels = 28.0f;

// The limit lies just under 1 so that rounding does not turn a solid colour into a blended one; an
// alpha of 254/255, about 0.996, already blends.
bool IsBlended(const Material& m) { return m.transparent || m.color().a < 0.999f; }

}  // namespace

// A linked shader program and where its uniforms are.
struct RenderSystem::Program {
  GLuint id = 0;
  // -1 is what GL reports for a uniform a program does not have, and setting location -1 is
  // silently ignored. That lets shared code such as UseCameraProgram set values without asking
  // which program it was given.
  GLint viewProj = -1, eye = -1, eyeForward = -1, color = -1, tex = -1, useTex = -1, lit = -1, lightDir = -1,
        lightColor = -1, ambient = -1, fog = -1, fogColor = -1, fogRange = -1, top = -1, bottom = -1, forward = -1,
        right = -1, up = -1, additive = -1;
  bool Build(const std::string& header, const char* vs, const char* fs, std::string* error);
  // Locations are fixed by linking, so this runs after a successful link and would have to run
  // again after another one. A uniform that is missing from a shader or optimised away stays at
  // -1.
  void Locate() {
    auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
    viewProj = u("uViewProj"), eye = u("uEye"), eyeForward = u("uEyeForward"), color = u("uColor"), tex = u("uTex");
    useTex = u("uUseTex"), lit = u("uLit"), lightDir = u("uLightDir"), lightColor = u("uLightColor");
    ambient = u("uAmbient"), fog = u("uFog"), fogColor = u("uFogColor"), fogRange = u("uFogRange");
    top = u("uTop"), bottom = u("uBottom"), forward = u("uForward"), right = u("uRight"), up = u("uUp");
    additive = u("uAdditive");
  }
};

bool RenderSystem::Program::Build(const std::string& header, const char* vs, const char* fs, std::string* error) {
  // Both stages are compiled before either is checked, so one failed build reports the errors of
  // both.
  const GLuint v = Compile(GL_VERTEX_SHADER, header, vs, error);
  const GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, error);
  if (!v || !f) return false;
  id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  // The shaders are still attached, so GL only marks them here and frees them together with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetProgramInfoLog(id, sizeof buf, nullptr, buf);
    *error += buf;
    return false;
  }
  Locate();
  // glUniform calls act on the program in use, so it has to be bound before its sampler is set.
  // Unit 0 matches the 0 that the draw code passes to Texture::Bind, so the sampler never needs
  // setting again.
  glUseProgram(id);
  if (tex >= 0) glUniform1i(tex, 0);
  return true;
}

// Everything made under one context generation. EnsureGpu replaces it as a whole when the
// generation changes and does not mend single objects.
struct RenderSystem::Gpu {
  unsigned generation = 0;
  Program mesh, dynamic, sky, particle;
  // skyVao has no attributes at all; a core profile still refuses to draw without a vertex array
  // bound.
  GLuint instanceVbo = 0, dynamicVao = 0, dynamicVbo = 0, skyVao = 0, particleVao = 0, particleVbo = 0;
  // Scratch space for UploadInstances, kept between cameras so that its memory is reused.
  std::vector<float> instanceData;
  // Set when a shader failed to build, so that the failure is logged once and not on every frame;
  // only a new context leads to another try.
  bool broken = false;
};

RenderSystem::RenderSystem(World& world) : world_(world) {}

RenderSystem::~RenderSystem() {
  // GL names mean something only in the context that made them; under a later one the same numbers
  // may belong to other objects. So they are deleted only while their own generation is alive, and
  // otherwise went away with their context. After a failed build some names are 0, which GL
  // ignores.
  if (gpu_ && gpu_->generation == RenderContext::Generation() && RenderContext::Current()) {
    glDeleteProgram(gpu_->mesh.id);
    glDeleteProgram(gpu_->dynamic.id);
    glDeleteProgram(gpu_->sky.id);
    glDeleteProgram(gpu_->particle.id);
    glDeleteBuffers(1, &gpu_->instanceVbo);
    glDeleteBuffers(1, &gpu_->dynamicVbo);
    glDeleteBuffers(1, &gpu_->particleVbo);
    glDeleteVertexArrays(1, &gpu_->dynamicVao);
    glDeleteVertexArrays(1, &gpu_->skyVao);
    glDeleteVertexArrays(1, &gpu_->particleVao);
  }
}

// Tells only that a context exists; Render still draws nothing if the shaders failed to build.
bool RenderSystem::Available() { return RenderContext::Current() != nullptr; }

// Cheap when nothing has changed, so each entry point that starts drawing can call it. It returns
// false without a context, or when the shaders of this generation did not build.
bool RenderSystem::EnsureGpu() {
  RenderContext* ctx = RenderContext::Current();
  if (!ctx) return false;
  if (gpu_ && gpu_->generation == RenderContext::Generation()) return !gpu_->broken;
  // Dropping the old object calls no GL delete function: its context is gone, and deleting by
  // number could hit objects of the new one.
  gpu_ = std::make_unique<Gpu>();
  gpu_->generation = RenderContext::Generation();
  // The shader bodies keep to what GLSL 3.30 and ES 3.00 have in common, so only this header
  // differs. ES has no default float precision in fragment shaders, hence the second line.
  const std::string header = ctx->isGles() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  std::string error;
  // The chain stops at the first program that fails, so the logged message is about that one.
  if (!gpu_->mesh.Build(header, kMeshVs, kMeshFs, &error) || !gpu_->dynamic.Build(header, kDynamicVs, kDynamicFs, &error) ||
      !gpu_->sky.Build(header, kSkyVs, kSkyFs, &error) || !gpu_->particle.Build(header, kParticleVs, kParticleFs, &error)) {
    log::Error("render: shaders do not build: {}", error);
    gpu_->broken = true;
    return false;
  }
  glGenBuffers(1, &gpu_->instanceVbo);
  glGenBuffers(1, &gpu_->dynamicVbo);
  glGenVertexArrays(1, &gpu_->dynamicVao);
  glBindVertexArray(gpu_->dynamicVao);
  // glVertexAttribPointer records the buffer bound at that moment into the vertex array, so this
  // bind must come before the pointers. Later uploads reuse the same buffer name, which keeps the
  // recorded pointers valid.
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->dynamicVbo);
  const GLsizei stride = sizeof(DynamicVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
  glGenVertexArrays(1, &gpu_->skyVao);
  // Particle instances: position and size, then colour, one per square.
  glGenBuffers(1, &gpu_->particleVbo);
  glGenVertexArrays(1, &gpu_->particleVao);
  glBindVertexArray(gpu_->particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->particleVbo);
  glEnableVertexAttribArray(0);
  // A divisor of 1 moves on once per particle and not once per corner. The pointers are left out
  // here because they depend on where a batch starts; DrawParticles sets them before its draw.
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribDivisor(1, 1);
  // With no vertex array bound, later attribute calls cannot change the particle one by accident.
  glBindVertexArray(0);
  return true;
}

// --- registration ---

namespace {
template <class T>
void AddTo(std::vector<T*>& list, T* item, int& index) {
  // `index` is the item's own registry index, negative while it is not registered, so adding twice
  // does nothing.
  if (index >= 0) return;
  index = static_cast<int>(list.size());
  list.push_back(item);
}
// Swap-remove; returns the item that moved into the freed slot, if any.
template <class T>
T* RemoveFrom(std::vector<T*>& list, T* item, int& index) {
  // Rejects an item that was never added or was already removed, and an index whose slot holds
  // another item.
  if (index < 0 || static_cast<size_t>(index) >= list.size() || list[static_cast<size_t>(index)] != item) return nullptr;
  // `index` refers to the item's own field, so the slot is copied before the field is reset.
  const size_t slot = static_cast<size_t>(index);
  index = -1;
  // Removing A from {A, B, C} puts C into slot 0 and returns it, leaving {C, B}. Removing the last
  // item only shortens the list, and null is returned because nobody moved.
  list[slot] = list.back();
  list.pop_back();
  return slot < list.size() ? list[slot] : nullptr;
}
}  // namespace

void RenderSystem::AddCamera(Camera* c) {
  // Cameras keep their order of enabling, so "the first camera" is stable.
  if (c->registryIndex_ >= 0) return;
  // For cameras this is just a mark for registered, not a position; unlike renderers and lights
  // they are not found by index.
  c->registryIndex_ = 0;
  cameras_.push_back(c);
}
void RenderSystem::RemoveCamera(Camera* c) {
  // Erasing shifts the others down and keeps their order, which the swap used for renderers and
  // lights would not.
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
  c->registryIndex_ = -1;
}
void RenderSystem::AddRenderer(Renderer* r) { AddTo(renderers_, r, r->registryIndex_); }
void RenderSystem::RemoveRenderer(Renderer* r) {
  // Read before RemoveFrom resets it to -1. The renderer that moved must be told its new slot, or
  // its own removal would later fail the check there and leave its pointer in the list.
  const int slot = r->registryIndex_;
  if (Renderer* moved = RemoveFrom(renderers_, r, r->registryIndex_)) moved->registryIndex_ = slot;
}
void RenderSystem::AddLight(Light* l) { AddTo(lights_, l, l->registryIndex_); }
void RenderSystem::RemoveLight(Light* l) {
  // Same steps as in RemoveRenderer: remember the slot, then hand it to the light that moved.
  const int slot = l->registryIndex_;
  if (Light* moved = RemoveFrom(lights_, l, l->registryIndex_)) moved->registryIndex_ = slot;
}

void RenderSystem::AddOverlay(RenderOverlay* o) {
  // An overlay is listed once however often it is added, and the order of adding is the order of
  // drawing, so later ones cover earlier ones.
  if (std::find(overlays_.begin(), overlays_.end(), o) == overlays_.end()) overlays_.push_back(o);
}
void RenderSystem::RemoveOverlay(RenderOverlay* o) {
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), o), overlays_.end());
}

// --- frame ---

bool RenderSystem::BindScreen(int* width, int* height) {
  const Screen& s = world_.screen();
  *width = std::max(1, s.width);
  *height = std::max(1, s.height);
  // When a screen target is set it stands in for the window and follows the screen's size. Callers
  // must not draw if binding it fails.
  if (screenTarget_) {
    screenTarget_->Resize(*width, *height);
    return screenTarget_->BindForDrawing();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void RenderSystem::Render() {
  if (!EnsureGpu()) return;
  // Counted afresh for each frame; a RenderCamera call made outside Render adds to the last
  // frame's numbers.
  stats_ = {};
  // A copy is sorted, so cameras_ keeps its order of enabling, and the stable sort falls back on
  // that order for equal depths: A, B, C with depths 1, 0, 1 are drawn as B, A, C.
  std::vector<Camera*> order(cameras_);
  std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // Texture cameras first, so the screen shows their picture of this frame.
  for (Camera* c : order)
    if (c->targetTexture) RenderCamera(*c);

  int w = 0, h = 0;
  if (!BindScreen(&w, &h)) return;
  Camera* firstScreen = nullptr;
  for (Camera* c : order)
    if (!c->targetTexture) {
      firstScreen = c;
      break;
    }
  // The whole target is blackened unless the first screen camera covers all of it and fills in its
  // own colour. Otherwise areas outside its rectangle, or behind its surfaces, would keep old
  // pixels.
  if (!firstScreen || firstScreen->clearFlags == Camera::ClearFlags::Depth ||
      firstScreen->clearFlags == Camera::ClearFlags::Nothing || firstScreen->rect != Vec4(0, 0, 1, 1)) {
    glViewport(0, 0, w, h);
    // glClear obeys both the scissor box and the depth mask, so both are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* c : order)
    if (!c->targetTexture) {
      BindScreen(&w, &h);
      DrawCamera(*c, w, h);
    }

  if (!overlays_.empty()) {
    BindScreen(&w, &h);
    // DrawScreenTriangles builds its pixel projection from these.
    screenW_ = w;
    screenH_ = h;
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that the target's coverage stays right: alpha 0.5 drawn over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75 and leave a
    // see-through spot.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    inOverlay_ = true;
    // The loop runs over a copy, so an overlay may add or remove overlays while it draws. The
    // change shows from the next frame on, so one removed meanwhile must stay alive until this
    // loop ends.
    const std::vector<RenderOverlay*> overlays(overlays_);
    for (RenderOverlay* o : overlays) o->DrawOverlay(*this, w, h);
    inOverlay_ = false;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

// Also usable by itself, outside Render, which is why it checks the GPU objects again. For a
// screen camera it clears only that camera's rectangle, not the rest of the screen.
void RenderSystem::RenderCamera(Camera& camera) {
  if (!EnsureGpu()) return;
  if (camera.targetTexture) {
    if (!camera.targetTexture->BindForDrawing()) return;
    DrawCamera(camera, camera.targetTexture->width(), camera.targetTexture->height());
  } else {
    int w = 0, h = 0;
    if (!BindScreen(&w, &h)) return;
    DrawCamera(camera, w, h);
  }
}

void RenderSystem::DrawSky(Camera& camera) {
  const SceneSettings& s = world_.settings();
  Vec4 top = s.skyTop, bottom = s.skyBottom;
  if (!s.skyMaterial.empty()) {
    // Looked up once per path: registered materials first, then content files.
    if (s.skyMaterial != skyPath_) {
      // Stored before the lookup, so a path that yields nothing is remembered as well and not
      // searched for again on every frame.
      skyPath_ = s.skyMaterial;
      sky_ = MaterialLibrary::Find(skyPath_);
      if (!sky_) sky_ = Resources::Load<Material>(skyPath_);
    }
    if (const auto& m = sky_) {
      // One of the two properties is enough for both colours to come from the material; with
      // neither, its plain colour fills the whole sky.
      if (m->HasProperty(Material::kSkyTop) || m->HasProperty(Material::kSkyBottom)) {
        top = m->GetColor(Material::kSkyTop);
        bottom = m->GetColor(Material::kSkyBottom);
      } else {
        top = bottom = m->color();
      }
    }
  }
  Program& p = gpu_->sky;
  glUseProgram(p.id);
  const Quat r = camera.transform().rotation();
  // Scales the camera axes so that screen position 1 lands on the edge of the view: 60 degrees
  // gives tan(30) = 0.577 upwards and, at an aspect of 0.5, 0.289 sideways. With 0 for an
  // orthographic camera, each vertex looks straight ahead and the sky is a single colour.
  const float ty = camera.orthographic ? 0.0f : std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
  const Vec3 f = r * axis::kForward, right = r * axis::kRight * (ty * camera.aspect()), up = r * axis::kUp * ty;
  glUniform3f(p.forward, f.x, f.y, f.z);
  glUniform3f(p.right, right.x, right.y, right.z);
  glUniform3f(p.up, up.x, up.y, up.z);
  glUniform4f(p.top, top.r, top.g, top.b, top.a);
  glUniform4f(p.bottom, bottom.r, bottom.g, bottom.b, bottom.a);
  glEnable(GL_DEPTH_TEST);
  // The sky lies exactly at the cleared depth of 1, so a plain less-than test would reject it
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(gpu_->skyVao);
  glDrawArrays(GL_TRIANGLES, 0, kSkyVertices);
  ++stats_.drawCalls;
}

// --- one camera, pass by pass ---

// What the passes of one camera share: its view, what it sees, the light.
struct RenderSystem::CameraPass {
  // Lives for one DrawCamera call. The view values are taken once here, so the passes agree with
  // each other.
  explicit CameraPass(Camera& c)
      : camera(c), viewProj(c.viewProjectionMatrix()), eye(c.transform().position()), forward(c.transform().forward()) {}
  Camera& camera;
  Mat4 viewProj;
  Vec3 eye, forward;
  // Indices into the queue's meshes: opaque ones in draw order, then blended ones.
  std::vector<uint32_t> opaque, blendedMeshes;
  // The direction the light travels in, not the way towards it; the mesh shader negates it.
  Vec3 lightDir{0.0f}, lightColor{0.0f};
  // The material whose settings the mesh program holds now. Null makes the next BindMeshMaterial
  // call set everything, which is needed once other code has changed the program or the texture.
  const Material* boundMaterial = nullptr;
};

namespace {
// The largest axis scale of a model matrix.
float MaxScale(const Mat4& m) {
  // The columns hold the scaled axes, so their lengths are the scales. Squares are compared and
  // one root is taken: scales 2, 1 and 3 give 4, 1 and 9, hence 3.
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}
}  // namespace

// The order matters: draws address an instance by its position in the pass's lists, so nothing may
// reorder those lists after UploadInstances. Sorting therefore comes before the upload, and
// drawing after it.
void RenderSystem::DrawCamera(Camera& camera, int tw, int th) {
  ClearCamera(camera, tw, th);
  CameraPass pass(camera);
  Cull(pass);
  SortOpaque(pass);
  UploadInstances(pass);
  ChooseLight(pass);
  DrawOpaque(pass);
  if (camera.clearFlags == Camera::ClearFlags::Skybox) {
    DrawSky(camera);
    // DrawSky switched off culling and depth writes and bound its own program, so the state is put
    // back and the remembered material forgotten.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    pass.boundMaterial = nullptr;
  }
  DrawBlended(pass);
  glBindVertexArray(0);
  // Left on, the scissor box would also cut off later clears and overlays.
  glDisable(GL_SCISSOR_TEST);
}

void RenderSystem::ClearCamera(Camera& camera, int tw, int th) {
  const Vec4 r = camera.rect;
  // The rectangle is in fractions of the target, measured from its lower left corner: on 540 by
  // 960, (0.5, 0, 0.5, 1) starts at x 270 and is 270 wide. Width and height are kept at 1 pixel or
  // more.
  const int vx = static_cast<int>(std::lround(r.x * tw)), vy = static_cast<int>(std::lround(r.y * th));
  const int vw = std::max(1, static_cast<int>(std::lround(r.z * tw))), vh = std::max(1, static_cast<int>(std::lround(r.w * th)));
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  // The viewport does not limit glClear; only the scissor box keeps this camera from wiping its
  // neighbours.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    // The colour needs no clearing, because DrawSky later fills each pixel the opaque meshes left
    // open.
    case Camera::ClearFlags::Skybox: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearFlags::SolidColor: {
      const Vec4& c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, c.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    // The old depth stays too, so surfaces of an earlier camera can still hide this one's.
    case Camera::ClearFlags::Nothing: break;
  }
}

// Collects what the camera's layers hold, drops meshes outside the frustum,
// swaps small far meshes for their lighter stand-ins and splits opaque from blended.
void RenderSystem::Cull(CameraPass& pass) {
  Camera& camera = pass.camera;
  // One queue serves all cameras, so its contents and the indices into it are good only until the
  // next camera is culled.
  queue_.Clear();
  const uint32_t mask = camera.cullingMask;
  for (Renderer* rd : renderers_) {
    const int layer = rd->gameObject().layer();
    // Layer 3 tests bit 8 of the mask. A layer outside 0 to 31 has no bit, and shifting by it
    // would be undefined, so such a renderer is not filtered out.
    if (layer >= 0 && layer < 32 && !(mask & (1u << layer))) continue;
    rd->Collect(queue_, camera);
  }

  // Frustum planes (a.xyz . p + a.w >= 0 inside), from the clip matrix rows.
  Vec4 planes[6];
  {
    // glm stores columns; after transposing, t[0] to t[3] are the rows. A point is inside when -w
    // <= x <= w, and likewise for y and z, which gives a sum and a difference of rows for each
    // axis.
    const Mat4 t = glm::transpose(pass.viewProj);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    // With normals of length 1 the plane equation yields a distance in world units, which can be
    // compared with a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  auto visible = [&](const RenderQueue::MeshItem& it) {
    const Mat4& m = it.model;
    const Vec3 c = Vec3(m * Vec4(it.mesh->boundsCenter(), 1.0f));
    // The sphere grows by the largest scale, so it may be too big but does not cut off a stretched
    // mesh. With radius 1 and scale 2, a centre 1.5 outside a plane is kept and one 2.5 outside is
    // dropped.
    const float radius = it.mesh->boundsRadius() * MaxScale(m);
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
    return true;
  };

  // Pixels per world unit at distance 1, for choosing lighter meshes.
  const float pixelsAtOne =
      camera.orthographic ? 0.0f : static_cast<float>(camera.pixelHeight()) * 0.5f / std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
  pass.opaque.reserve(queue_.meshes.size());
  for (uint32_t i = 0; i < queue_.meshes.size(); ++i) {
    auto& it = queue_.meshes[i];
    if (!visible(it)) continue;
    if (it.mesh->lowDetail && pixelsAtOne > 0.0f) {
      const Mat4& m = it.model;
      // The lower limit avoids dividing by zero, and gives a mesh whose origin is beside or behind
      // the eye a huge size in pixels, so it keeps its full detail.
      const float depth = std::max(glm::dot(Vec3(m[3]) - pass.eye, pass.forward), 1e-3f);
      if (it.mesh->boundsRadius() * MaxScale(m) * pixelsAtOne / depth < kLowDetailPixels) it.mesh = it.mesh->lowDetail.get();
    }
    (IsBlended(*it.material) ? pass.blendedMeshes : pass.opaque).push_back(i);
  }
}

namespace {
// The colour travels with each instance, so copies that differ only in
// colour (every enemy's own material) still share one draw.
bool SameDraw(const RenderQueue::MeshItem& x, const RenderQueue::MeshItem& y) {
  // Compares the same keys that SortOpaque sorts by; a key added here must be added there as well,
  // or equal draws end up apart. The first material speaks for the whole run, so anything else
  // that varies has to travel with the instance.
  return x.mesh == y.mesh && x.material->shading == y.material->shading &&
         x.material->mainTexture() == y.material->mainTexture();
}
}  // namespace

// Grouped for instancing, near to far inside a group so hidden pixels are
// rejected by the depth test before they are shaded.
void RenderSystem::SortOpaque(CameraPass& pass) {
  // Indexed by position in the queue, not in pass.opaque, so the comparison can look depths up
  // while the list is being rearranged.
  std::vector<float> depthOf(queue_.meshes.size());
  for (uint32_t i : pass.opaque) depthOf[i] = glm::dot(Vec3(queue_.meshes[i].model[3]) - pass.eye, pass.forward);
  std::sort(pass.opaque.begin(), pass.opaque.end(), [&](uint32_t a, uint32_t b) {
    const auto &x = queue_.meshes[a], &y = queue_.meshes[b];
    // Comparing addresses gives no meaningful order; it only brings equal meshes, and further down
    // equal textures, next to each other.
    if (x.mesh != y.mesh) return x.mesh < y.mesh;
    if (x.material->shading != y.material->shading) return x.material->shading < y.material->shading;
    const Texture* tx = x.material->mainTexture().get();
    const Texture* ty = y.material->mainTexture().get();
    if (tx != ty) return tx < ty;
    return depthOf[a] < depthOf[b];
  });
}

// Every instance (matrix and colour) of this camera goes up in one buffer:
// the opaque ones in draw order, then the blended ones.
void RenderSystem::UploadInstances(CameraPass& pass) {
  auto& inst = gpu_->instanceData;
  inst.clear();
  // 20 floats for each instance: 16 for the matrix and 4 for the colour. DrawMeshInstances relies
  // on this layout.
  inst.reserve((pass.opaque.size() + pass.blendedMeshes.size()) * 20);
  auto pushInstance = [&](const RenderQueue::MeshItem& it) {
    inst.insert(inst.end(), glm::value_ptr(it.model), glm::value_ptr(it.model) + 16);
    const Vec4 c = it.material->color();
    inst.insert(inst.end(), {c.r, c.g, c.b, c.a});
  };
  for (uint32_t i : pass.opaque) pushInstance(queue_.meshes[i]);
  for (uint32_t i : pass.blendedMeshes) pushInstance(queue_.meshes[i]);
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceVbo);
  // Gives the buffer fresh storage for each camera, so draws already issued for an earlier one
  // keep their data.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * sizeof(float)), inst.empty() ? nullptr : inst.data(),
               GL_STREAM_DRAW);
}

// The brightest directional light, or a soft default from above.
void RenderSystem::ChooseLight(CameraPass& pass) {
  // The default points mostly downwards. It is normalised because the shader uses the direction as
  // it comes.
  pass.lightDir = glm::normalize(Vec3(-0.3f, -1.0f, 0.45f));
  pass.lightColor = Vec3(0.75f);
  // Starting below zero lets a directional light of intensity 0 replace the default, so a scene
  // can be lit by ambient light alone. Of equally bright lights the first in the list wins.
  float best = -1.0f;
  for (Light* l : lights_)
    if (l->type == Light::Type::Directional && l->intensity > best) {
      best = l->intensity;
      pass.lightDir = l->transform().forward();
      pass.lightColor = Vec3(l->color) * l->intensity;
    }
}

// View and fog, shared by every program of a camera.
void RenderSystem::UseCameraProgram(const CameraPass& pass, Program& p) {
  const SceneSettings& settings = world_.settings();
  // Leaves the program in use. Uniform values stay with their program, so returning to it later
  // for the same camera takes only glUseProgram.
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glUniform3f(p.eye, pass.eye.x, pass.eye.y, pass.eye.z);
  glUniform3f(p.eyeForward, pass.forward.x, pass.forward.y, pass.forward.z);
  glUniform1i(p.fog, settings.fog ? 1 : 0);
  glUniform3f(p.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
  glUniform2f(p.fogRange, settings.fogStart, settings.fogEnd);
}

void RenderSystem::BindMeshMaterial(CameraPass& pass, const Material* m) {
  // The mesh program must be in use here, since the uniforms below go to whichever program is
  // bound. The colour is not set, as it comes with each instance.
  if (m == pass.boundMaterial) return;
  pass.boundMaterial = m;
  Program& mp = gpu_->mesh;
  glUniform1i(mp.lit, m->shading == Material::Shading::Lit ? 1 : 0);
  auto tex = m->mainTexture();
  glUniform1i(mp.useTex, tex ? 1 : 0);
  if (tex) tex->Bind(0);
}

// `count` copies of a mesh from slot `first` of the instance buffer.
void RenderSystem::DrawMeshInstances(Mesh* mesh, size_t first, size_t count) {
  // Comes first because the attribute calls below write into the vertex array that is bound at
  // that time.
  const int indexCount = mesh->Bind();
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceVbo);
  constexpr GLsizei kStride = 20 * sizeof(float);
  for (GLuint col = 0; col < 5; ++col) {  // four matrix columns, then the colour
    glEnableVertexAttribArray(3 + col);
    // GL 3.3 and ES 3.0 cannot start a draw at a later instance, so the pointers are moved
    // instead: an instance takes 80 bytes, so for `first` 3 the colour, column 4, starts at 3 * 80
    // + 4 * 16 = 304.
    glVertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(first * kStride + col * 16));
    glVertexAttribDivisor(3 + col, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  ++stats_.drawCalls;
  stats_.instances += static_cast<int>(count);
  stats_.triangles += indexCount / 3 * static_cast<int>(count);
}

void RenderSystem::DrawOpaque(CameraPass& pass) {
  const SceneSettings& settings = world_.settings();
  Program& mp = gpu_->mesh;
  UseCameraProgram(pass, mp);
  // The light is set once for each camera; blended meshes use the same program later and still
  // find it there.
  glUniform3f(mp.lightDir, pass.lightDir.x, pass.lightDir.y, pass.lightDir.z);
  glUniform3f(mp.lightColor, pass.lightColor.x, pass.lightColor.y, pass.lightColor.z);
  glUniform3f(mp.ambient, settings.ambient.r, settings.ambient.g, settings.ambient.b);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  // Triangles that run clockwise on screen are the front faces, the opposite of GL's default, so
  // meshes must be wound that way or they vanish.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  const auto& opaque = pass.opaque;
  // Each pass of the loop draws one run of equal entries as a single call. The position in the
  // list is also the slot in the instance buffer: for A, A, B the calls are (0, 2) and (2, 1).
  for (size_t i = 0; i < opaque.size();) {
    const auto& head = queue_.meshes[opaque[i]];
    size_t j = i + 1;
    while (j < opaque.size() && SameDraw(queue_.meshes[opaque[j]], head)) ++j;
    BindMeshMaterial(pass, head.material);
    DrawMeshInstances(head.mesh, i, j - i);
    i = j;
  }
}

// Blended things, far to near: blended meshes, CPU-built triangles and particle batches.
void RenderSystem::DrawBlended(CameraPass& pass) {
  enum class Kind { Mesh, Triangles, Particles };
  struct Blend {
    float depth;
    Kind kind;
    uint32_t index;  // into blendedMeshes, queue_.dynamics or queue_.particles
  };
  const Vec3 eye = pass.eye, fwd = pass.forward;
  const auto& blendedMeshes = pass.blendedMeshes;
  std::vector<Blend> blends;
  for (uint32_t k = 0; k < blendedMeshes.size(); ++k)
    blends.push_back({glm::dot(Vec3(queue_.meshes[blendedMeshes[k]].model[3]) - eye, fwd), Kind::Mesh, k});
  for (uint32_t k = 0; k < queue_.dynamics.size(); ++k)
    blends.push_back({glm::dot(queue_.dynamics[k].sortPoint - eye, fwd), Kind::Triangles, k});
  for (uint32_t k = 0; k < queue_.particles.size(); ++k)
    blends.push_back({glm::dot(queue_.particles[k].sortPoint - eye, fwd), Kind::Particles, k});
  if (blends.empty()) return;
  // Equal depths keep the order in which they were added, which also leaves triangles queued one
  // after another adjacent, so they can be merged below.
  std::stable_sort(blends.begin(), blends.end(), [](const Blend& a, const Blend& b) { return a.depth > b.depth; });
  if (!queue_.vertexData.empty()) {
    // All vertices go up once, before any draw; the items then pick their own ranges through
    // `first`.
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(queue_.vertexData.size() * sizeof(DynamicVertex)),
                 queue_.vertexData.data(), GL_STREAM_DRAW);
  }
  if (!queue_.particleData.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(queue_.particleData.size() * sizeof(ParticleInstance)),
                 queue_.particleData.data(), GL_STREAM_DRAW);
  }
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended things are still hidden by opaque surfaces but write no depth, so they do not cut
  // holes into one another.
  glDepthMask(GL_FALSE);
  Program& mp = gpu_->mesh;
  Program& dp = gpu_->dynamic;
  UseCameraProgram(pass, dp);
  Kind bound = Kind::Triangles;
  // The camera's values are sent to the particle program only when the first batch comes up, and
  // only once.
  bool particleProgramSet = false;
  for (size_t b = 0; b < blends.size();) {
    const Kind kind = blends[b].kind;
    if (kind == Kind::Mesh) {
      if (bound != Kind::Mesh) {
        glUseProgram(mp.id);
        glEnable(GL_CULL_FACE);
        // Triangles and particles bind their own textures to the same unit, so the remembered
        // material no longer tells what is bound.
        pass.boundMaterial = nullptr;
        bound = Kind::Mesh;
      }
      const auto& it = queue_.meshes[blendedMeshes[blends[b].index]];
      BindMeshMaterial(pass, it.material);
      // Blended instances follow the opaque ones in the buffer: with 10 opaque meshes, index 2 is
      // slot 12. They are drawn one at a time because depth order comes before grouping.
      DrawMeshInstances(it.mesh, pass.opaque.size() + blends[b].index, 1);
      ++b;
      continue;
    }
    if (kind == Kind::Particles) {
      if (bound != Kind::Particles) {
        if (!particleProgramSet) {
          UseParticleProgram(pass);
          particleProgramSet = true;
        } else {
          glUseProgram(gpu_->particle.id);
        }
        glDisable(GL_CULL_FACE);
        bound = Kind::Particles;
      }
      DrawParticles(queue_.particles[blends[b].index]);
      ++b;
      continue;
    }
    if (bound != Kind::Triangles) {
      glUseProgram(dp.id);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      bound = Kind::Triangles;
    }
    glDisable(GL_CULL_FACE);
    const auto& d = queue_.dynamics[blends[b].index];
    // Merge neighbours that share texture and material and sit next to each other in the buffer.
    size_t count = d.count, e = b + 1;
    while (e < blends.size() && blends[e].kind == Kind::Triangles) {
      const auto& n = queue_.dynamics[blends[e].index];
      // Two quads at `first` 0 and 6 become one draw of 12 vertices. If sorting put the second one
      // first, the next would have to start at 12, not 0, and they stay apart.
      if (n.texture != d.texture || n.material != d.material || n.first != d.first + count) break;
      count += n.count;
      ++e;
    }
    Texture* tex = const_cast<Texture*>(d.texture ? d.texture : Texture::White().get());
    tex->Bind(0);
    const Vec4 tint = d.material ? d.material->color() : Vec4(1.0f);
    glUniform4f(dp.color, tint.r, tint.g, tint.b, tint.a);
    // Bound for each draw, since meshes and particles in between bind vertex arrays of their own.
    glBindVertexArray(gpu_->dynamicVao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(count / 3);
    b = e;
  }
  glDisable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
}

void RenderSystem::UseParticleProgram(const CameraPass& pass) {
  Program& pp = gpu_->particle;
  UseCameraProgram(pass, pp);
  // The squares lie in the view plane.
  const Quat r = pass.camera.transform().rotation();
  // Unit axes, unlike the scaled ones in DrawSky: the shader multiplies them by each particle's
  // size.
  const Vec3 right = r * axis::kRight, up = r * axis::kUp;
  glUniform3f(pp.right, right.x, right.y, right.z);
  glUniform3f(pp.up, up.x, up.y, up.z);
}

// One batch of particles: one instanced draw of a four-corner strip each.
void RenderSystem::DrawParticles(const RenderQueue::ParticleItem& batch) {
  Program& pp = gpu_->particle;
  const Material* m = batch.material;
  // Without a material or a texture the shader draws its round dot, and without a material the
  // tint is white.
  const auto tex = m ? m->mainTexture() : nullptr;
  glUniform1i(pp.useTex, tex ? 1 : 0);
  if (tex) tex->Bind(0);
  const Vec4 tint = m ? m->color() : Vec4(1.0f);
  glUniform4f(pp.color, tint.r, tint.g, tint.b, tint.a);
  glUniform1i(pp.additive, batch.additive ? 1 : 0);
  // Additive colour is scaled by alpha and added: 0.4 at alpha 0.5 over 0.3 gives 0.5. The
  // target's own alpha is left as it is, because added light covers nothing.
  if (batch.additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(gpu_->particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->particleVbo);
  constexpr GLsizei kStride = sizeof(ParticleInstance);
  const size_t base = batch.first * kStride;
  // Four floats are read from `position` on, so the fourth is `size`; the two fields must stay
  // next to each other in ParticleInstance.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, position)));
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
  ++stats_.drawCalls;
  stats_.instances += static_cast<int>(batch.count);
  stats_.triangles += 2 * static_cast<int>(batch.count);
}

void RenderSystem::DrawScreenTriangles(const Texture* texture, const DynamicVertex* vertices, size_t count) {
  // Works only from inside DrawOverlay, where Render has set up the blending, the viewport and the
  // screen size; any other call is ignored.
  if (!inOverlay_ || count == 0 || !gpu_) return;
  Program& dp = gpu_->dynamic;
  glUseProgram(dp.id);
  // One unit is one pixel, with the origin in the lower left corner and y pointing up.
  const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(screenW_), 0.0f, static_cast<float>(screenH_), -1.0f, 1.0f);
  glUniformMatrix4fv(dp.viewProj, 1, GL_FALSE, glm::value_ptr(ortho));
  // The program still holds the last camera's values, so fog and tint are set back here.
  glUniform1i(dp.fog, 0);
  glUniform4f(dp.color, 1, 1, 1, 1);
  glUniform3f(dp.eye, 0, 0, 0);
  glUniform3f(dp.eyeForward, 0, 0, 1);
  const_cast<Texture*>(texture ? texture : Texture::White().get())->Bind(0);
  glBindVertexArray(gpu_->dynamicVao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->dynamicVbo);
  // Replaces the whole buffer, so each call starts at vertex 0; the cameras' vertices are no
  // longer needed by now.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(DynamicVertex)), vertices, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  ++stats_.drawCalls;
  stats_.triangles += static_cast<int>(count / 3);
}

std::vector<uint8_t> RenderSystem::ReadScreen(int* width, int* height) {
  std::vector<uint8_t> out;
  int w = 0, h = 0;
  // On failure the result is empty and width and height are left untouched.
  if (!RenderContext::Current() || !BindScreen(&w, &h)) return out;
  // Four bytes a pixel, so 540 by 960 takes 2,073,600. The cast comes first so that the product is
  // not worked out in int.
  out.resize(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL returns the bottom row first, so a caller that wants the top row first has to flip the
  // picture.
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  if (width) *width = w;
  if (height) *height = h;
  return out;
}

}  // namespace engine
