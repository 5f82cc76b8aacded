// Cost of the animation point of a frame: N humanoid figures walking on the
// authored enemy controller (cross-fading between states) with a right-hand IK
// goal each, as a level's enemies are.
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/app/headless_driver.h"
#include "engine/assets/resources.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

class Grip : public Component {
  ENGINE_COMPONENT(Grip)
 public:
  Animator* animator = nullptr;
  Vec3 at{0.3f, 1.3f, 0.4f};
  void OnAnimatorIK(int) override {
    animator->SetIKPosition(AvatarIKGoal::RightHand, transform().position() + at);
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    animator->SetIKHintPosition(AvatarIKHint::RightElbow, transform().position() + Vec3{1, 1, 0});
    animator->SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
  }
};

void BM_AnimateFigures(benchmark::State& state) {
  RegisterAnimationComponents();
  Resources::SetRoot(std::string(PELLOMAR_SOURCE_DIR) + "/assets");
  HeadlessDriver driver;
  World& world = driver.world();
  std::vector<Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* figure = world.CreateObject("Enemy");
    figure->transform().SetPosition({static_cast<float>(i), 0, 0});
    humanoid::BuildSkeleton(world, figure->transform());
    auto* a = figure->AddComponent<Animator>();
    a->SetController(nullptr, "Assets/Animations/Controllers/Robot");
    figure->AddComponent<Grip>()->animator = a;
    animators.push_back(a);
  }
  driver.StepFrames(2);
  auto& system = world.GetSystem<AnimationSystem>();
  int frame = 0;
  for (auto _ : state) {
    // Flip "Move" now and then, so cross-fades and blends are part of the cost.
    if (++frame % 30 == 0)
      for (size_t i = 0; i < animators.size(); ++i) {
        animators[i]->SetBool("Move", (frame / 30 + static_cast<int>(i)) % 2 == 0);
        animators[i]->SetFloat("RobotBlend", static_cast<float>((frame / 30 + i) % 5));
      }
    system.Animate(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateFigures)->Arg(1)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
