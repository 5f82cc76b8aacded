// Background life and housekeeping: traffic lanes, delayed content, the kill
// volume, bodies that start asleep, a body that follows its parent through the
// physics engine, and the label numbering tool.
#include "engine/animation/animator.h"
#include "engine/assets/editing.h"
#include "engine/ui/text.h"
#include "game/world/car_animation_system.h"
#include "game/world/delayer.h"
#include "game/world/destroyer.h"
#include "game/world/movement_updater.h"
#include "game/world/namer.h"
#include "game/world/sleeper.h"
#include "world_scene.h"

namespace world_test {
namespace {

using game::PlayCounter;

const char* const kCar = "Assets/Prefabs/World/Obstacles/CarBlueBack";

// The fixed ranges take chance out of the timing: the start delay is 1 s and the interval 10 s, so
// a second car would come at about 11 s, after the test has ended at 6.2 s. Only the speed is left
// to vary.
TEST(Traffic, ALaneWithOnlyReturningCarsRunsAloneAfterItsStartDelayAndEachCarGoesAfterFiveSeconds) {
  WorldScene scene;
  game::CarAnimationSystem* traffic = nullptr;
  {
    // The lane's fields are filled in while this scope is open, so the component has its ranges
    // and templates before it first runs.
    engine::World::Construction build(scene.world());
    engine::GameObject* lane = scene.world().CreateObject("Lane", &scene.level->transform());
    traffic = lane->AddComponent<game::CarAnimationSystem>();
    engine::TemplateRef car;
    car.path = kCar;
    traffic->returnPrefabs = {car};
    traffic->returStartRange = {1.0f, 1.0f};
    traffic->returnIntervalRange = {10.0f, 10.0f};
    traffic->goingStartRange = {0.0f, 0.0f};  // no outgoing templates: never used
    traffic->speedRange = {0.6f, 0.7f};
  }
  scene.StepSeconds(0.9f);
  EXPECT_EQ(traffic->transform().childCount(), 0u);
  scene.StepSeconds(0.2f);
  ASSERT_EQ(traffic->transform().childCount(), 1u) << "one lane, one car";
  // A Ref turns false once its object is destroyed, which lets the checks below ask about a car
  // that may be gone. A plain pointer would dangle.
  engine::Ref<engine::GameObject> car = &traffic->transform().GetChild(0)->gameObject();
  const float speed = car->GetComponentInChildren<engine::Animator>()->GetFloat("Speed");
  EXPECT_GE(speed, 0.6f);
  EXPECT_LE(speed, 0.7f);
  EXPECT_EQ(PlayCounter::ValueOf("traffic.car"), 1);
  // This brings the clock to 5.9 s, when a car that appeared at 1 s is 4.9 s old. The next 0.3 s
  // take it past its fifth second.
  scene.StepSeconds(4.8f);
  EXPECT_TRUE(car);
  scene.StepSeconds(0.3f);
  EXPECT_FALSE(car) << "every car goes 5 s after it appears";
}

TEST(Delayer, ItWaitsInRealTimeAndABadRemoteDelayFallsBackToThreeSeconds) {
  struct Case {
    const char* tuning;
    // The first case leaves the remote value out and gets 3 s silently; the second supplies -2,
    // which is replaced by 3 s with a warning.
    bool warned;
  } const cases[] = {{"{}", false}, {R"({"gate_delay": -2.0})", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tuning);
    WorldScene scene(c.tuning);
    // Capturing starts before the Delayer is built, so a warning given while it starts up is
    // caught.
    engine::log::Capture log;
    engine::GameObject* holder = nullptr;
    engine::GameObject* content = nullptr;
    {
      engine::World::Construction build(scene.world());
      holder = scene.world().CreateObject("Holder");
      content = scene.world().CreateObject("Content", &holder->transform());
      holder->AddComponent<game::Delayer>()->remoteName = "gate_delay";
    }
    EXPECT_FLOAT_EQ(holder->GetComponent<game::Delayer>()->delayAmount(), 3.0f);
    EXPECT_EQ(log.Contains("Delayer on 'Holder': remote delay \"gate_delay\" of -2"), c.warned);
    EXPECT_FALSE(content->activeSelf());
    scene.world().time().SetTimeScale(0.0f);  // paused: real time goes on
    // The checks at 2.9 s and 3.1 s bracket the 3 s delay. With the time scale at 0, a wait in
    // game time would never end.
    scene.StepSeconds(2.9f);
    EXPECT_FALSE(content->activeSelf());
    scene.StepSeconds(0.2f);
    EXPECT_TRUE(content->activeSelf());
    scene.world().time().SetTimeScale(1.0f);
  }
}

TEST(Delayer, WithoutAChildItSaysSo) {
  WorldScene scene;
  engine::log::Capture log;
  scene.world().CreateObject("Empty")->AddComponent<game::Delayer>();
  // Runs past the 3 s default, so the message is caught whether it comes at the start or when the
  // wait ends.
  scene.StepSeconds(3.5f);
  EXPECT_TRUE(log.Contains("Delayer on 'Empty': no child"));
}

// The three set-ups are independent and stand well apart, the volume at x = 10, the sleeper at x =
// -5 and the follower at the origin, so they can share one scene.
TEST(Utility, AKillVolumeRemovesWhatEntersASleeperStaysStillAndAFollowerTracksItsParent) {
  WorldScene scene;
  engine::GameObject* volume = scene.world().CreateObject("KillVolume");
  volume->transform().SetPosition(Vec3(10, 1, 0));
  volume->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
  volume->AddComponent<game::Destroyer>();

  engine::GameObject* sleeper = nullptr;
  engine::GameObject* carrier = nullptr;
  engine::GameObject* follower = nullptr;
  {
    engine::World::Construction build(scene.world());
    sleeper = scene.world().CreateObject("Hanging");
    // Nothing supports this body, so if it woke, a fall would show in its height after the one
    // second below.
    sleeper->transform().SetPosition(Vec3(-5, 3, 0));
    sleeper->AddComponent<engine::Rigidbody>();
    sleeper->AddComponent<engine::BoxCollider>();
    sleeper->AddComponent<game::Sleeper>();
    carrier = scene.world().CreateObject("Carrier");
    follower = scene.world().CreateObject("Follower", &carrier->transform());
    auto* body = follower->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    follower->AddComponent<engine::BoxCollider>();
    follower->AddComponent<game::MovementUpdater>();
  }
  scene.Step();
  // Taken before the move, because afterwards the object is expected to be gone.
  engine::Ref<engine::GameObject> entering = scene.weapon;
  scene.weaponBody->SetPosition(Vec3(10, 1, 0));
  scene.Step(2);
  EXPECT_FALSE(entering) << "the kill volume removed it";

  scene.StepSeconds(1.0f);
  EXPECT_NEAR(sleeper->transform().position().y, 3.0f, 1e-4f);

  // Only the parent moves. The follower has no offset of its own, so its body should end at
  // exactly the carrier's position and rotation.
  carrier->transform().SetPosition(Vec3(0, 2, 4));
  carrier->transform().SetRotation(engine::Euler(0, 90, 0));
  scene.Step(2);
  // The body is read, not the transform: the transform follows its parent through the hierarchy
  // anyway and would prove nothing about the physics engine.
  auto* body = follower->GetComponent<engine::Rigidbody>();
  EXPECT_LT(glm::length(body->position() - Vec3(0, 2, 4)), 1e-3f);
  // A quaternion and its negative are the same rotation, so the dot product may be near 1 or -1;
  // its absolute value covers both.
  EXPECT_GT(std::abs(glm::dot(body->rotation(), engine::Euler(0, 90, 0))), 0.9999f);
}

TEST(Namer, ItNumbersTheTextsBelowItInHierarchyOrder) {
  WorldScene scene;
  engine::GameObject* row = scene.world().CreateObject("Row");
  auto* first = scene.world().CreateObject("A", &row->transform())->AddComponent<engine::Text>();
  // B sits one level deeper, between A and C. Numbering depth first gives it 2; taking the direct
  // children first would give 2 to C.
  engine::GameObject* group = scene.world().CreateObject("Group", &row->transform());
  auto* second = scene.world().CreateObject("B", &group->transform())->AddComponent<engine::Text>();
  auto* third = scene.world().CreateObject("C", &row->transform())->AddComponent<engine::Text>();
  auto* namer = row->AddComponent<game::Namer>();
  namer->validate = true;
  namer->OnValidate();
  EXPECT_EQ(first->text, "") << "only while the editing tool runs";
  engine::Editing::Scope editing;
  // The flag is still set from the call outside the scope, so this second call does the work
  // without setting it again, and then clears it.
  namer->OnValidate();
  EXPECT_FALSE(namer->validate);
  EXPECT_EQ(first->text, "1");
  EXPECT_EQ(second->text, "2");
  EXPECT_EQ(third->text, "3");
}

}  // namespace
}  // namespace world_test
