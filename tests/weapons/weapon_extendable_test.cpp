// The extendable pole: segments laid down its length, one more per pickup,
// one knocked off per enemy death, and the runner's stop distance with it.
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "game/weapons/extend_trigger.h"
#include "game/weapons/weapon_extendable.h"
#include "weapons_scene.h"

namespace weapons_test {
namespace {

using game::WeaponExtendable;

// Builds a one-object segment template in memory. The name doubles as the object's name, which
// lets a test tell which look filled a slot. It carries no Rigidbody, so one found on a
// knocked-off segment was added afterwards.
std::shared_ptr<engine::Template> SegmentTemplate(const char* name) {
  engine::LoadErrors errors;
  auto t = engine::Template::Parse(std::string(R"({"format": 1, "root": {"id": 1, "name": ")") + name +
                                       R"(", "tag": "Weapon", "components": [{"type": "BoxCollider"}]}})",
                                   std::string(name) + ".json", std::string("Assets/Test/") + name, errors);
  // A failed parse is recorded with its errors but does not stop here; the caller then gets the
  // null pointer.
  EXPECT_TRUE(t) << ::testing::PrintToString(errors.Lines());
  return t;
}

// A runner holding an extendable pole whose root points down the track.
struct Pole {
  // The defaults leave two of five slots free. With `withTemplates` false the prefab list stays as
  // the component made it, for the case where nothing can be laid.
  explicit Pole(WeaponsScene& s, int startLength = 3, int maxLength = 5, bool withTemplates = true) {
    engine::World::Construction construction(s.world());
    player = s.world().CreateObject("Player")->AddComponent<game::PlayerController>();
    // Deliberately unlike any stop the pole works out here (2.0 plus 0.5 per slot), so a 9 read
    // back later means the pole never wrote it.
    player->stopDistance = 9.0f;
    root = s.world().CreateObject("Extendable");
    // Off the origin on all three axes, so a segment placed without regard to the root would miss
    // its expected position.
    root->transform().SetPosition(Vec3(1, 2, 3));
    extendable = root->AddComponent<WeaponExtendable>();
    if (withTemplates) extendable->prefabs = {{"Assets/Test/A", SegmentTemplate("A")}, {"Assets/Test/B", SegmentTemplate("B")}};
    extendable->partLength = 0.4f;
    extendable->startLength = startLength;
    extendable->maxLength = maxLength;
    extendable->baseStopDistance = 2.0f;
  }
  game::PlayerController* player = nullptr;
  engine::GameObject* root = nullptr;
  WeaponExtendable* extendable = nullptr;
};

TEST(ExtendablePole, StartsWithItsSegmentsDownItsLengthInAlternateLooks) {
  WeaponsScene s;
  Pole p(s);
  s.Step();
  ASSERT_EQ(p.extendable->segmentCount(), 3);
  const char* looks[] = {"A", "B", "A"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    engine::GameObject* segment = p.extendable->segment(k);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->name(), looks[k]);
    EXPECT_EQ(segment->transform().parent(), &p.root->transform());
    const Vec3 at = segment->transform().position();
    // Slot k hangs k part lengths below the root: slot 2 is at y = 2 - 0.4 * 2 = 1.2.
    EXPECT_NEAR(glm::length(at - Vec3(1, 2.0f - 0.4f * static_cast<float>(k), 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(segment->transform().localScale().y, 0.4f, 1e-6f);
  }
  // Highest slot 2: half a metre a slot beyond the base.
  EXPECT_FLOAT_EQ(p.player->stopDistance, 3.0f);
  // The recorded value is the stop after laying, 2.0 + 0.5 * 2 = 3.0, not the runner's earlier
  // 9.0.
  EXPECT_FLOAT_EQ(p.extendable->recordedStopDistance(), 3.0f);
}

TEST(ExtendablePole, EachDeathKnocksTheOutermostSegmentOffAndDisablingRestoresTheStop) {
  WeaponsScene s;
  Pole p(s);
  s.Step();
  // Taken before the knock-off, because the slot gives the segment up while the object itself
  // lives on.
  engine::GameObject* outermost = p.extendable->segment(2);
  p.player->EnemyDeath();  // no weaponExtendable authored on this runner: nothing
  EXPECT_EQ(p.extendable->segmentCount(), 3);
  p.player->weaponExtendable = p.extendable;
  p.player->EnemyDeath();
  EXPECT_EQ(p.extendable->segmentCount(), 2);
  EXPECT_TRUE(outermost->CompareTag("Untagged"));
  EXPECT_EQ(outermost->transform().parent(), nullptr) << "it tumbles free of the pole";
  auto* body = outermost->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->isKinematic());
  const Vec3 knock = body->velocity();
  EXPECT_EQ(knock.y, 1.0f) << "knocked up and away";
  // The knock varies, so either sideways value passes and z is only held to a range.
  EXPECT_TRUE(knock.x == -1.0f || knock.x == 0.0f) << knock.x;
  EXPECT_GE(knock.z, 0.0f);
  EXPECT_LE(knock.z, 3.0f);
  // Slot 1 is now the highest: 2.0 + 0.5 * 1 = 2.5. The next death leaves slot 0 and the bare base
  // of 2.0.
  EXPECT_FLOAT_EQ(p.player->stopDistance, 2.5f);
  p.player->EnemyDeath();
  EXPECT_FLOAT_EQ(p.player->stopDistance, 2.0f);
  p.player->EnemyDeath();
  EXPECT_EQ(p.extendable->segmentCount(), 0);
  EXPECT_FLOAT_EQ(p.player->stopDistance, 2.0f) << "no segment left: the stop stays";
  p.player->EnemyDeath();  // nothing left to lose
  p.root->SetActive(false);
  EXPECT_FLOAT_EQ(p.player->stopDistance, 3.0f) << "back to what it was once the pole was laid";
}

TEST(ExtendablePole, PickupsRefillTheLowestEmptySlotAndGoEvenWhenThePoleIsFull) {
  WeaponsScene s;
  // One segment of three leaves two free slots: the first two pickups fill them, the third meets a
  // full pole and the fourth follows a knock-off.
  Pole p(s, 1, 3);
  engine::GameObject* pickups[4];
  {
    engine::World::Construction construction(s.world());
    for (engine::GameObject*& pickup : pickups) {
      pickup = s.world().CreateObject("Pickup");
      engine::GameObject* touch = s.world().CreateObject("Touch", &pickup->transform());
      // The tag and collider sit on the child, yet it is the parent pickup that must go.
      touch->SetTag("Extend");
      touch->AddComponent<engine::SphereCollider>();
    }
  }
  s.Step();
  // Two in the same step add two.
  p.extendable->OnTriggerEnter(*pickups[0]->transform().GetChild(0)->gameObject().GetComponent<engine::Collider>());
  p.extendable->OnTriggerEnter(*pickups[1]->transform().GetChild(0)->gameObject().GetComponent<engine::Collider>());
  EXPECT_EQ(p.extendable->segmentCount(), 3);
  EXPECT_FLOAT_EQ(p.player->stopDistance, 3.0f);
  // Full: the pickup still goes, the pole does not grow.
  engine::Ref<engine::GameObject> full(pickups[2]);
  p.extendable->OnTriggerEnter(*pickups[2]->transform().GetChild(0)->gameObject().GetComponent<engine::Collider>());
  EXPECT_EQ(p.extendable->segmentCount(), 3);
  s.Step();
  EXPECT_FALSE(full.get());
  // After a knock-off the next pickup refills the outermost slot.
  p.extendable->Throw();
  // An emptied slot reads as null at its old index.
  EXPECT_EQ(p.extendable->segment(2), nullptr);
  p.extendable->OnTriggerEnter(*pickups[3]->transform().GetChild(0)->gameObject().GetComponent<engine::Collider>());
  EXPECT_NE(p.extendable->segment(2), nullptr);
}

TEST(ExtendTrigger, HandsTheExtensionToThePoleItsWeaponColliderBelongsTo) {
  WeaponsScene s;
  // Room for three more, so a count of 2 at the end shows the second touch was ignored and not
  // merely capped.
  Pole p(s, 1, 4);
  engine::GameObject *pickup = nullptr, *shaft = nullptr, *otherWeapon = nullptr;
  {
    engine::World::Construction construction(s.world());
    pickup = s.world().CreateObject("ExtendPickup");
    pickup->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    pickup->AddComponent<game::ExtendTrigger>();
    // The pole's shaft carries the extendable part at its point.
    shaft = s.world().CreateObject("Main");
    shaft->SetTag("Weapon");
    shaft->AddComponent<engine::BoxCollider>();
    // The pole now hangs below the shaft: a touch on the shaft has to find it downwards, a touch
    // on a segment upwards.
    p.root->transform().SetParent(&shaft->transform(), true);
    otherWeapon = s.world().CreateObject("Drill");
    // Same tag as the shaft but no pole attached, so the tag alone must not earn a segment.
    otherWeapon->SetTag("Weapon");
    otherWeapon->AddComponent<engine::BoxCollider>();
  }
  s.Step();
  auto* trigger = pickup->GetComponent<game::ExtendTrigger>();
  trigger->OnTriggerEnter(*otherWeapon->GetComponent<engine::Collider>());
  EXPECT_EQ(p.extendable->segmentCount(), 1) << "another weapon takes nothing";
  engine::Ref<engine::GameObject> ref(pickup);
  trigger->OnTriggerEnter(*shaft->GetComponent<engine::Collider>());
  trigger->OnTriggerEnter(*p.extendable->segment(0)->GetComponent<engine::Collider>());  // same step: once
  EXPECT_EQ(p.extendable->segmentCount(), 2);
  s.Step();
  EXPECT_FALSE(ref.get());
}

TEST(ExtendablePole, WithoutASegmentTemplateItSaysSoAndNeitherGrowsNorBreaks) {
  WeaponsScene s;
  // Capturing starts before the pole exists, so a message logged as it starts up is not missed.
  engine::log::Capture log;
  Pole p(s, 2, 4, false);
  s.Step();
  EXPECT_TRUE(log.Contains("no segment template")) << ::testing::PrintToString(log.Lines());
  p.extendable->Add();
  p.extendable->Throw();
  EXPECT_EQ(p.extendable->segmentCount(), 0);
  // Still the runner's own 9.0: with no segment laid, neither start-up, `Add` nor `Throw` touches
  // the stop.
  EXPECT_FLOAT_EQ(p.player->stopDistance, 9.0f);
}

}  // namespace
}  // namespace weapons_test
