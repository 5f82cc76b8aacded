// The camera rig's glides: fractions per step, the death view's rotation, the
// fixed view before the throw, the chase of the thrown bodies and the runner
// left out of its own first-person view, the gates' crossbars left out of the
// throw views.
#include "engine/render/camera.h"
#include "engine/scene/tags.h"
#include "player_fixture.h"

namespace player_test {
namespace {

// A rig whose camera has had its first run (third-person view) and then a
// still pivot of its own for the mode under test.
struct CameraRig : PlayerRig {
  // The step comes first so that the camera's own opening view has already started; a mode set by
  // a test then replaces it and not the other way round.
  CameraRig() {
    Step();
    pivot = &world().CreateObject("StillPivot")->transform();
  }
  Vec3 CameraPosition() const { return camera->transform().position(); }
  engine::Transform* pivot = nullptr;
};

// With speed s the distance left after n steps is 10 * (1 - s)^n, as long as s is at most 1.
TEST(CameraRig, GlidesAFractionOfTheRemainingWayEachStep) {
  struct Case {
    float speed;
    int steps;
    float expectedDistance;
  };
  // One step at 0.1 leaves 9 of 10, and ten steps leave about 3.49. A speed of 1.5 must be held to
  // the whole way: unclamped, the camera would end 5 beyond the pivot.
  const Case cases[] = {{0.1f, 1, 9.0f}, {0.1f, 10, 10.0f * std::pow(0.9f, 10.0f)}, {1.5f, 1, 0.0f}};
  for (const Case& c : cases) {
    CameraRig rig;
    rig.pivot->SetPosition({10.0f, 0.0f, 0.0f});
    rig.camera->fpsPivot = rig.pivot;
    rig.camera->interpolationSpeed = c.speed;
    // Starting at the origin makes the way to the pivot exactly 10, the length the expected
    // distances are worked out from.
    rig.camera->transform().SetPositionAndRotation(Vec3(0.0f), engine::kIdentity);
    rig.camera->SetCameraMode(CameraMode::FPS);
    rig.Steps(c.steps);
    EXPECT_NEAR(glm::distance(rig.CameraPosition(), rig.pivot->position()), c.expectedDistance, 1e-3f)
        << "speed " << c.speed << ", " << c.steps << " steps";
  }
  // Checks the arithmetic of the second case, not the camera.
  EXPECT_NEAR(10.0f * std::pow(0.9f, 10.0f), 3.49f, 0.01f);
}

TEST(CameraRig, LeavesTheRunnerOutOnlyOnceTheFirstPersonViewIsReached) {
  CameraRig rig;
  auto* lens = rig.camera->gameObject().AddComponent<engine::Camera>();
  const int layer = engine::Layers::NameToLayer("Player");
  // The layer number becomes a shift count below, and a shift by a negative count is undefined, so
  // an unknown name has to stop the test here.
  ASSERT_GE(layer, 0);
  const uint32_t runner = 1u << static_cast<uint32_t>(layer);
  rig.pivot->SetPosition({0.0f, 0.0f, 10.0f});
  rig.camera->fpsPivot = rig.pivot;
  rig.camera->runnerHideDistance = 1.0f;
  rig.camera->interpolationSpeed = 0.1f;
  rig.camera->transform().SetPositionAndRotation(Vec3(0.0f), engine::kIdentity);
  rig.camera->SetCameraMode(CameraMode::FPS);
  rig.Step();
  EXPECT_NE(lens->cullingMask & runner, 0u) << "still on its way in, the runner shows";
  // After the first step the camera is 9 away, well outside the hide distance of 1. The distance
  // falls below 1 at the 22nd step (10 * 0.9^22 is about 0.98), so 60 more leave it far inside.
  rig.Steps(60);
  EXPECT_EQ(lens->cullingMask & runner, 0u) << "at the first-person pivot";
  EXPECT_NE(lens->cullingMask, 0u) << "only the runner's layer goes";
  rig.camera->SetCameraMode(CameraMode::TPS);
  rig.Step();
  EXPECT_NE(lens->cullingMask & runner, 0u) << "the third-person view shows the runner again";
}

TEST(CameraRig, TheThrowViewsLeaveTheirHiddenLayerOutAndTheRunningViewsShowIt) {
  CameraRig rig;
  auto* lens = rig.camera->gameObject().AddComponent<engine::Camera>();
  const int layer = engine::Layers::NameToLayer("ThrowHidden");
  ASSERT_GE(layer, 0);
  const uint32_t bit = 1u << static_cast<uint32_t>(layer);
  rig.camera->throwHiddenLayer = "ThrowHidden";
  rig.camera->beforeThrowPivot = rig.pivot;
  // One rig goes through the modes in this order, so the layer's bit has to be cleared on entering
  // the throw views and put back on leaving them. A mask that is only ever cleared would fail at
  // FPS.
  const struct {
    CameraMode mode;
    bool shown;
  } cases[] = {{CameraMode::TPS, true}, {CameraMode::BeforeFollow, false}, {CameraMode::Follow, false},
               {CameraMode::FPS, true}, {CameraMode::Death, true}};
  for (const auto& c : cases) {
    rig.camera->SetCameraMode(c.mode);
    rig.Step();
    EXPECT_EQ((lens->cullingMask & bit) != 0, c.shown) << "mode " << static_cast<int>(c.mode);
  }
}

TEST(CameraRig, FollowsAMovingPivotAfreshEachStep) {
  CameraRig rig;
  rig.camera->tpsPivot = rig.pivot;
  // A speed of 1 covers the whole way in one step, so the camera must stand exactly on the pivot
  // after each step, and a pivot read only once would show as a miss.
  rig.camera->interpolationSpeed = 1.0f;
  rig.camera->SetCameraMode(CameraMode::TPS);
  rig.Step();
  rig.pivot->SetPosition({0.0f, 2.0f, 7.0f});
  rig.pivot->SetRotation(engine::Euler(0.0f, 90.0f, 0.0f));
  rig.Step();
  EXPECT_TRUE(engine::ApproxEqual(rig.CameraPosition(), Vec3(0.0f, 2.0f, 7.0f)));
  EXPECT_LT(AngleBetween(rig.camera->transform().rotation(), rig.pivot->rotation()), 0.01f);
}

TEST(CameraRig, DeathViewLooksThePivotsWayUnlessARotationIsGiven) {
  // A zero deathRotation stands for no rotation given, so the first pass expects the pivot's
  // rotation and the second the fixed 60 degree pitch.
  for (const Vec3 deathRotation : {Vec3(0.0f), Vec3(60.0f, 0.0f, 0.0f)}) {
    CameraRig rig;
    rig.pivot->SetPosition({1.0f, 0.0f, 5.0f});
    rig.pivot->SetRotation(engine::Euler(10.0f, -30.0f, 0.0f));
    rig.camera->deathPivot = rig.pivot;
    rig.camera->deathOffset = {0.0f, 4.0f, -2.0f};
    rig.camera->deathRotation = deathRotation;
    rig.camera->deathSpeed = 1.0f;
    rig.camera->SetCameraMode(CameraMode::Death);
    rig.Steps(2);
    // The offset is added along the world's axes, not turned with the pivot: (1, 0, 5) + (0, 4,
    // -2) = (1, 4, 3), although the pivot is pitched and yawed.
    EXPECT_TRUE(engine::ApproxEqual(rig.CameraPosition(), Vec3(1.0f, 4.0f, 3.0f)));
    const Quat expected = deathRotation == Vec3(0.0f) ? rig.pivot->rotation() : engine::Euler(deathRotation);
    EXPECT_LT(AngleBetween(rig.camera->transform().rotation(), expected), 0.01f);
    // A turning pivot is followed only when no rotation is given.
    rig.pivot->SetRotation(engine::Euler(0.0f, 80.0f, 0.0f));
    rig.Step();
    const Quat after = deathRotation == Vec3(0.0f) ? rig.pivot->rotation() : engine::Euler(deathRotation);
    EXPECT_LT(AngleBetween(rig.camera->transform().rotation(), after), 0.01f);
  }
}

TEST(CameraRig, FixedViewTakesThePivotOnceAndAgainWhenSetAgain) {
  CameraRig rig;
  rig.camera->transform().SetPositionAndRotation(Vec3(0.0f), engine::kIdentity);
  rig.camera->SetCameraMode(CameraMode::BeforeFollow);
  // No step runs between setting the mode and moving the pivot, so the target has to be taken
  // inside SetCameraMode itself.
  const Vec3 taken = rig.beforeThrowPivot->position();
  rig.beforeThrowPivot->SetPosition({0.0f, 5.0f, -40.0f});  // moved after the mode started: ignored
  rig.Step();
  // The camera starts at the origin and covers 0.02 of the way in a step, which puts it at taken *
  // 0.02.
  EXPECT_TRUE(engine::ApproxEqual(rig.CameraPosition(), taken * 0.02f));
  rig.camera->SetCameraMode(CameraMode::BeforeFollow);
  const Vec3 before = rig.CameraPosition();
  rig.Step();
  // Setting the same mode again takes the pivot's new place, and the glide goes on from where the
  // camera stands rather than from the start.
  EXPECT_TRUE(engine::ApproxEqual(rig.CameraPosition(), before + (Vec3(0.0f, 5.0f, -40.0f) - before) * 0.02f));
}

TEST(CameraRig, FollowChasesTheFurthestThrownBodyUntilTheListEmpties) {
  CameraRig rig;
  // Makes a body without gravity and enters it in thrownBodies, the static list that the Follow
  // view reads its targets from.
  auto thrown = [&](const char* name, Vec3 at, Vec3 velocity) {
    engine::GameObject* object = rig.world().CreateObject(name);
    object->transform().SetPosition(at);
    object->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    auto* b = object->AddComponent<engine::Rigidbody>();
    b->SetUseGravity(false);
    b->SetVelocity(velocity);
    game::TipController::thrownBodies.emplace_back(b);
    return b;
  };
  engine::Rigidbody* fast = thrown("Fast", {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 20.0f});
  engine::Rigidbody* slow = thrown("Slow", {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 2.0f});
  rig.camera->throwOffset = {0.0f, 3.0f, -6.0f};
  rig.camera->throwRotation = {15.0f, 0.0f, 0.0f};
  rig.camera->interpolationSpeed = 1.0f;
  rig.camera->SetCameraMode(CameraMode::Follow);
  // In half a second fast goes from z 5 to about 15 and slow from 4 to about 5, so fast is clearly
  // the furthest when the camera is checked.
  rig.driver().StepSeconds(0.5f, kStep);
  EXPECT_TRUE(engine::ApproxEqual(rig.CameraPosition(), fast->transform().position() + rig.camera->throwOffset));
  EXPECT_LT(AngleBetween(rig.camera->transform().rotation(), engine::Euler(15.0f, 0.0f, 0.0f)), 0.01f);

  // The furthest body settles; the slow one keeps moving but never gets past it.
  fast->SetVelocity(Vec3(0.0f));
  // Lets the body come to rest and the camera catch up before the resting place is recorded.
  rig.Steps(2);
  const Vec3 settled = fast->transform().position();
  rig.Steps(10);
  EXPECT_TRUE(engine::ApproxEqual(rig.CameraPosition(), settled + rig.camera->throwOffset));
  EXPECT_LT(slow->transform().position().z, settled.z);

  // Once the list is empty the camera stays put, whatever moves.
  game::TipController::thrownBodies.clear();
  // The chase needs a step to find the list empty and end; only then is the parked position read
  // and the list filled again.
  rig.Step();
  const Vec3 parked = rig.CameraPosition();
  game::TipController::thrownBodies.emplace_back(slow);  // too late: the chase has ended
  // Far beyond the other body, so a chase still running would carry the camera off at once, at
  // speed 1.
  slow->transform().SetPosition({0.0f, 0.0f, 500.0f});
  rig.Steps(5);
  EXPECT_TRUE(engine::ApproxEqual(rig.CameraPosition(), parked));
  EXPECT_FALSE(rig.camera->IsRunning(rig.camera->cameraRoutine));
}

TEST(CameraRig, FollowWithNothingThrownEndsAtOnce) {
  CameraRig rig;
  const Vec3 at = rig.CameraPosition();
  rig.camera->SetCameraMode(CameraMode::Follow);
  // With no body to aim at, the camera must neither move nor keep its routine waiting for one to
  // appear.
  rig.driver().StepSeconds(0.3f, kStep);
  EXPECT_TRUE(engine::ApproxEqual(rig.CameraPosition(), at));
  EXPECT_FALSE(rig.camera->IsRunning(rig.camera->cameraRoutine));
}

TEST(CameraRig, OpensOnTheThirdPersonView) {
  // A plain PlayerRig, because CameraRig has already taken a step. Here the speed is set before
  // the first step, and no mode is set, so the view must come from the camera's own start.
  PlayerRig rig;
  rig.camera->interpolationSpeed = 1.0f;
  rig.Steps(3);
  EXPECT_EQ(rig.camera->cameraMode, CameraMode::TPS);
  EXPECT_TRUE(engine::ApproxEqual(rig.camera->transform().position(), rig.tpsPivot->position()));
}

}  // namespace
}  // namespace player_test
