// The physics side of the world's validation pass: a sound scene, taken
// through the changes a level makes, validates clean at every point, pending
// changes included.
#include "physics_fixture.h"

#include <functional>

namespace test {
namespace {

using ValidateTest = PhysicsTest;

// The rows act on one scene in order, so each starts from what the earlier ones left. Validate
// runs straight after each change, and a row without a step of its own checks the scene while that
// change is still pending.
TEST_F(ValidateTest, ASoundSceneValidatesCleanThroughItsChanges) {
  Ground();
  Rigidbody* crate = BodyBox("crate", {0, 0.5f, 0});
  // A ragdoll-like body: a compound of two parts with a trigger, jointed to another body.
  Rigidbody* torso = BodyBox("torso", {3, 2, 0}, {0.4f, 0.6f, 0.3f});
  GameObject* arm = Object("arm", {3.4f, 2.2f, 0}, &torso->transform());
  auto* armCollider = arm->AddComponent<CapsuleCollider>();
  armCollider->SetRadius(0.08f);
  GameObject* sense = Object("sense", {3, 2, 0}, &torso->transform());
  auto* trigger = sense->AddComponent<SphereCollider>();
  trigger->SetIsTrigger(true);
  Rigidbody* head = BodySphere("head", {3, 2.6f, 0}, 0.15f);
  auto* neck = head->gameObject().AddComponent<CharacterJoint>();
  neck->SetConnectedBody(torso);
  // No connected body is set here, unlike neck, so the scene has a joint of each kind.
  auto* pin = crate->gameObject().AddComponent<FixedJoint>();
  GameObject* loose = Object("loose", {-3, 1, 0});
  loose->AddComponent<BoxCollider>();

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The order matters: the lambdas use the pointers above when they run, and torso is gone after
  // the row that destroys it. Later rows touch only loose and pin.
  const Change changes[] = {
      {"before the first step", [] {}},
      {"after a second of play", [&] { Steps(50); }},
      {"a part re-parented to another body, before the step", [&] { arm->transform().SetParent(&head->transform()); }},
      {"and after it", [&] { Steps(1); }},
      {"the part made a trigger", [&] { armCollider->SetIsTrigger(true); }},
      {"and a step later", [&] { Steps(1); }},
      {"the part given a body of its own", [&] { arm->AddComponent<Rigidbody>(); }},
      {"and a step after that", [&] { Steps(1); }},
      {"a collider switched off", [&] { trigger->SetEnabled(false); }},
      {"a layer rule changed", [&] { physics().IgnoreLayerCollision(Layers::kDefault, Layers::NameToLayer("Weapon")); }},
      {"a body destroyed at once, its joint's other end", [&] { world().DestroyImmediate(&torso->gameObject()); }},
      {"the step after", [&] { Steps(1); }},
      {"a static collider given a body", [&] { loose->AddComponent<Rigidbody>(); }},
      {"a joint destroyed", [&] { world().DestroyImmediate(pin); Steps(1); }},
      {"a second more", [&] { Steps(50); }},
  };
  for (const Change& c : changes) {
    c.apply();
    // A new list for each row, so messages from one change cannot fail the next.
    std::vector<std::string> problems;
    physics().Validate(problems);
    EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems.front());
  }
  // Of neck and pin only pin was destroyed, so the joint left is neck, which must outlast the
  // torso it was connected to.
  EXPECT_EQ(physics().jointCount(), 1u);
}

}  // namespace
}  // namespace test
