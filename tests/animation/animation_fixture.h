#pragma once
// A headless world with one animated figure, and controllers written inline as
// JSON over clips made in code.
#include "engine/animation/animation_loader.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/app/headless_driver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace test {

using namespace engine;

// A clip that moves one bone's local x from `from` to `to` over `length`.
inline std::shared_ptr<AnimationClip> SlideClip(const std::string& path, float from, float to, float length,
                                                bool loop = true) {
  auto c = std::make_shared<AnimationClip>();
  c->loop = loop;
  BoneCurve curve;
  curve.path = path;
  curve.position = {{0.0f, {from, 0, 0}}, {length, {to, 0, 0}}};
  c->curves.push_back(curve);
  c->Finalize(length);
  return c;
}

// A clip that holds one bone at a position (and, if given, a rotation about y).
inline std::shared_ptr<AnimationClip> PoseClip(const std::string& path, Vec3 position, float yawDegrees = 0.0f,
                                               float length = 1.0f, bool loop = true) {
  auto c = std::make_shared<AnimationClip>();
  c->loop = loop;
  BoneCurve curve;
  curve.path = path;
  curve.position = {{0.0f, position}};
  curve.rotation = {{0.0f, Euler(0, yawDegrees, 0)}};
  c->curves.push_back(curve);
  c->Finalize(length);
  return c;
}

class AnimationFixture : public ::testing::Test {
 protected:
  HeadlessDriver driver;
  World& world = driver.world();
  GameObject* figure = world.CreateObject("Figure");
  Transform* bone = &world.CreateObject("Bone", &figure->transform())->transform();
  Animator* animator = nullptr;
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;

  std::shared_ptr<AnimatorController> Controller(const std::string& json) {
    LoadErrors errors;
    auto c = ParseAnimatorController(
        json, "test.json",
        [this](const std::string& path, LoadErrors& why) -> std::shared_ptr<const AnimationClip> {
          auto it = clips.find(path);
          if (it == clips.end()) {
            why.Add(path, "", "no such test clip");
            return nullptr;
          }
          return it->second;
        },
        errors);
    EXPECT_TRUE(c) << (errors.empty() ? "" : errors.Lines().front());
    return c;
  }

  Animator& Animate(const std::string& json) {
    animator = figure->AddComponent<Animator>();
    animator->SetController(Controller(json));
    return *animator;
  }

  float X() const { return bone->localPosition().x; }
};

}  // namespace test
