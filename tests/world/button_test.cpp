// Buttons, the walls and objects they wake, and springs: the shipped button
// wall pressed by the weapon, the press plate's sinking, bad button data, and
// springs that extend only while the weapon is being steered.
#include "engine/animation/animator.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/world/button_controller.h"
#include "game/world/interactive_controller.h"
#include "game/world/spring_controller.h"
#include "game/world/trigger_logic.h"
#include "game/world/wall_controller.h"
#include "world_scene.h"

namespace world_test {
namespace {

using game::PlayCounter;

// Only red, green and blue are compared: the conversion to Vec3 drops alpha, so tests can name a
// colour with three numbers.
Vec3 Colour(engine::GameObject* o) {
  return Vec3(o->GetComponent<engine::MeshRenderer>()->material()->color());
}

TEST(ButtonWall, TheWeaponPressingTheButtonTwiceRunsItsActionsTwiceButTheWallFallsOnce) {
  WorldScene scene;
  engine::log::Capture log;
  engine::GameObject* piece = scene.Place("ButtonWall", Vec3(0, 0, 10));
  scene.Step();
  engine::GameObject* pivot = WorldScene::Find(piece, "WallPivot");
  engine::GameObject* plate = WorldScene::Find(piece, "ButtonStand/Plate");
  engine::GameObject* cap = WorldScene::Find(piece, "ButtonStand/Button/Cap");
  auto* barrier = WorldScene::Find(piece, "Barrier/Panel")->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(pivot && plate && cap && barrier);
  EXPECT_FALSE(barrier->enabled()) << "dormant until the button wakes it";
  // Recorded before the press, since the sinking is measured from the plate's starting height.
  const float plateY = plate->transform().localPosition().y;
  const Vec3 button = WorldScene::Find(piece, "ButtonStand/Button/Trigger")->transform().position();

  scene.Poke(button);
  EXPECT_EQ(Colour(cap), Vec3(1, 0, 0));
  EXPECT_TRUE(barrier->enabled());
  EXPECT_FALSE(pivot->GetComponent<engine::BoxCollider>()->enabled()) << "the wall stops blocking at once";
  scene.StepSeconds(0.6f);
  EXPECT_FALSE(pivot->activeSelf()) << "tipped over in half a second, then gone";
  // The wall is already inactive here. The second press must still run the button's actions, so
  // the press count reaches 2 while the tip count stays at 1.
  scene.Poke(button);
  EXPECT_EQ(PlayCounter::ValueOf("button.pressed"), 2);
  EXPECT_EQ(PlayCounter::ValueOf("wall.tipped"), 1);
  scene.StepSeconds(0.5f);
  // The wide tolerance is needed because the plate stops once it is within 5 cm of its target and
  // does not go all the way down.
  EXPECT_NEAR(plate->transform().localPosition().y, plateY - 0.08f, 0.05f);
  EXPECT_EQ(Colour(plate), Vec3(0.25f, 0.85f, 0.35f));
  EXPECT_TRUE(log.Contains("Pressed"));
}

// Plain pointers to objects that belong to the scene's world; they are valid only while that scene
// lives.
struct Plate {
  engine::GameObject* wall;
  engine::GameObject* press;
  game::WallController* controller;
};

// Builds a wall with nothing but a press plate. The plate starts at local height 0, so its target
// is -pressDistance, and adding the distance back to its height gives what is left to travel.
Plate BuildPlate(WorldScene& scene, float pressLerp, float pressDistance) {
  engine::World::Construction build(scene.world());
  Plate p;
  p.wall = scene.world().CreateObject("Wall");
  p.press = scene.world().CreateObject("Press", &p.wall->transform());
  p.press->AddComponent<engine::MeshRenderer>();
  p.controller = p.wall->AddComponent<game::WallController>();
  p.controller->press = &p.press->transform();
  p.controller->pressRenderer = p.press->GetComponent<engine::MeshRenderer>();
  p.controller->pressLerp = pressLerp;
  p.controller->pressDistance = pressDistance;
  p.controller->pressColor = engine::Vec4(0, 0, 1, 1);
  return p;
}

TEST(ButtonWall, ThePlateMovesAShareOfTheWayEachFrameAndTakesItsColourWithinFiveCentimetres) {
  WorldScene scene;
  Plate p = BuildPlate(scene, 0.5f, 0.3f);
  scene.Step();
  p.controller->Activate();
  // With a share of 0.5 the remaining way halves each frame: 0.3 becomes 0.15, 0.075, then 0.0375.
  // The third value is the first below 0.05, so the colour and the stop both come on that frame.
  const float left[] = {0.15f, 0.075f, 0.0375f};
  for (int frame = 0; frame < 3; ++frame) {
    // Checked before each step, so it covers the plate at rest and with 0.15 and 0.075 still to
    // go, all of them too far for the colour.
    EXPECT_NE(Colour(p.press), Vec3(0, 0, 1)) << "coloured before it was down, frame " << frame;
    scene.Step();
    EXPECT_NEAR(p.press->transform().localPosition().y + 0.3f, left[frame], 1e-5f) << "frame " << frame;
  }
  EXPECT_EQ(Colour(p.press), Vec3(0, 0, 1));
  // Five more halvings would leave about 0.001, so a value that is still 0.0375 shows that the
  // movement has ended.
  scene.Step(5);
  EXPECT_NEAR(p.press->transform().localPosition().y + 0.3f, 0.0375f, 1e-5f) << "it stops there";

  // A share of 0 leaves the full 0.3 to travel on every frame, so the 5 cm limit is never reached.
  // The height can be compared exactly because it never changes.
  Plate still = BuildPlate(scene, 0.0f, 0.3f);
  scene.Step();
  still.controller->Activate();
  scene.StepSeconds(1.0f);
  EXPECT_EQ(still.press->transform().localPosition().y, 0.0f);
  EXPECT_NE(Colour(still.press), Vec3(0, 0, 1)) << "a plate that never moves never takes the colour";
}

TEST(Button, ATriggerWithoutActionsSaysSoAndOneWithoutAButtonStillRunsItsActions) {
  WorldScene scene;
  engine::log::Capture log;
  engine::GameObject* target = scene.world().CreateObject("Target");
  engine::GameObject* lone = nullptr;
  engine::GameObject* empty = nullptr;
  {
    // The action is bound after AddComponent has returned, yet LoneTrigger must not be reported.
    // That works because the components are checked once this scope closes, when their data is
    // complete.
    engine::World::Construction build(scene.world());
    lone = scene.world().CreateObject("LoneTrigger");
    lone->transform().SetPosition(Vec3(0, 1, 0));
    lone->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    lone->AddComponent<game::TriggerLogic>()->onTrigger.actions.push_back({target, "SetActive", false});
    empty = scene.world().CreateObject("EmptyButton");
    // Four units from the other trigger, so that each poke reaches only the one it is aimed at.
    empty->transform().SetPosition(Vec3(4, 1, 0));
    empty->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    empty->AddComponent<game::TriggerLogic>();
    empty->AddComponent<game::ButtonController>();
  }
  EXPECT_TRUE(log.Contains("TriggerLogic on 'EmptyButton': no actions bound"));
  EXPECT_FALSE(log.Contains("'LoneTrigger'"));
  scene.Poke(Vec3(0, 1, 0));
  EXPECT_FALSE(target->activeSelf());
  // EmptyButton has neither actions nor a model, so its pressed state is the one thing left to
  // show that the poke arrived.
  scene.Poke(Vec3(4, 1, 0));
  EXPECT_TRUE(empty->GetComponent<game::ButtonController>()->pressed()) << "a button without a model is still pressed";
}

TEST(Interactive, DormantWithoutCollisionUntilABoundActionWakesIt) {
  // The two settings differ in what waits for the press: with false the animator runs from the
  // start, with true it is disabled until then. Both must end in the Activated state with the
  // collider on.
  for (bool animationWhenPress : {false, true}) {
    SCOPED_TRACE(animationWhenPress ? "animator off until pressed" : "trigger fired when pressed");
    WorldScene scene;
    engine::GameObject* o = nullptr;
    engine::BoxCollider* box = nullptr;
    {
      engine::World::Construction build(scene.world());
      o = scene.world().CreateObject("Barrier");
      auto* animator = o->AddComponent<engine::Animator>();
      animator->controller.path = animationWhenPress ? "Assets/Animations/Controllers/InteractiveOnPress"
                                                     : "Assets/Animations/Controllers/Interactive";
      engine::GameObject* panel = scene.world().CreateObject("Panel", &o->transform());
      // The collider sits on a child, so the checks also show that the controller reaches
      // colliders below its own object.
      box = panel->AddComponent<engine::BoxCollider>();
      o->AddComponent<game::InteractiveController>()->animationWhenPress = animationWhenPress;
    }
    auto* animator = o->GetComponent<engine::Animator>();
    scene.Step();
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(animator->enabled(), !animationWhenPress);
    // Called directly, in place of a button's bound action.
    o->GetComponent<game::InteractiveController>()->Initialize();
    scene.Step(2);
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->IsInState("Activated"));
  }
}

// A scene with a player whose weaponMovementEnabled flag the tests can switch, and a helper that
// imitates a finger lifting from the screen.
class SpringScene : public WorldScene {
 public:
  SpringScene() {
    {
      engine::World::Construction build(world());
      engine::GameObject* p = world().CreateObject("Player");
      p->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
      player = p->AddComponent<game::PlayerController>();
    }
    // Lets the player run once before a test adds its springs.
    Step();
  }
  // Press and release each get a step of their own, so the game sees them on separate frames; the
  // spring answers to the release.
  void Lift() {
    driver.Press(engine::Vec2(200, 300));
    Step();
    driver.Release();
    Step();
  }
  game::PlayerController* player = nullptr;
};

TEST(Spring, ItExtendsWhenTheFingerLiftsOnlyWhileTheWeaponIsSteered) {
  SpringScene scene;
  engine::GameObject* pad = scene.Place("SpringPad", Vec3(2, 0, 0));
  scene.Step();
  auto* animator = WorldScene::Find(pad, "Spring")->GetComponent<engine::Animator>();
  // The same spring is tried first with steering off, so the later launch can only be due to the
  // flag and not to the lift alone.
  scene.player->weaponMovementEnabled = false;
  scene.Lift();
  EXPECT_TRUE(animator->IsInState("Retracted"));
  EXPECT_EQ(PlayCounter::ValueOf("spring.launched"), 0);
  scene.player->weaponMovementEnabled = true;
  scene.Lift();
  EXPECT_TRUE(animator->IsInState("Launch"));
  EXPECT_EQ(PlayCounter::ValueOf("spring.launched"), 1);
  // Its pusher follows the plate through the physics engine and throws the ball up.
  engine::GameObject* ball = WorldScene::Find(pad, "Ball");
  // Read after the launching lift, so the rise of 0.3 comes on top of any movement during those
  // two steps.
  const float rest = ball->transform().position().y;
  scene.StepSeconds(0.15f);
  EXPECT_GT(ball->transform().position().y, rest + 0.3f);
}

TEST(Spring, ASpringWithoutAnAnimatorSaysSoAndNeverExtends) {
  SpringScene scene;
  engine::log::Capture log;
  engine::GameObject* bare = scene.world().CreateObject("BareSpring");
  bare->AddComponent<game::SpringController>();
  // No step is needed before this check: outside a Construction scope the component starts as soon
  // as it is added.
  EXPECT_TRUE(log.Contains("SpringController on 'BareSpring': no Animator"));
  // Steering is on and the finger lifts, which would launch a complete spring, so the count of 0
  // comes from the missing Animator.
  scene.player->weaponMovementEnabled = true;
  scene.Lift();
  EXPECT_EQ(PlayCounter::ValueOf("spring.launched"), 0);
}

}  // namespace
}  // namespace world_test
