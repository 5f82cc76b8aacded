// Reading, writing back and copying templates.
#include "content_fixture.h"
#include "enemy_template.h"
#include "engine/assets/object_copier.h"
#include "engine/assets/template_writer.h"

namespace assets_test {
namespace {

using Json = nlohmann::ordered_json;

// Passing the template's own ids keeps the numbers of the source text. Just the first root is
// written, so this suits templates with a single "root", not scenes.
Json WriteBack(const Template& t) {
  TemplateWriter::Ids ids(t.ids().begin(), t.ids().end());
  return TemplateWriter::WriteTemplate(*t.roots().front(), ids);
}

// An empty path means the root itself. The result is null both when no object lies at the path and
// when the object there has no walker.
Walker* WalkerAt(GameObject* root, std::string_view path) {
  Transform* t = path.empty() ? &root->transform() : root->transform().Find(path);
  return t ? t->gameObject().GetComponent<Walker>() : nullptr;
}

using TemplateTest = ContentTest;

TEST_F(TemplateTest, ReadsEveryFieldKind) {
  auto t = ParseOk(kEnemyTemplate);
  ASSERT_TRUE(t);
  World world;
  GameObject* e = t->Instantiate(world);
  Walker* w = e->GetComponent<Walker>();
  ASSERT_TRUE(w);
  EXPECT_EQ(e->tagName(), "Enemy");
  EXPECT_TRUE(ApproxEqual(e->transform().position(), Vec3{1, 2, 3}));
  // Rotations are compared by the angle between them and not by component, since a quaternion and
  // its negation are the same turn.
  EXPECT_LT(Angle(e->transform().rotation(), Euler(0, 90, 0)), 0.01f);
  EXPECT_FLOAT_EQ(w->moveSpeed, 4.5f);
  EXPECT_EQ(w->hits, 2);
  EXPECT_EQ(w->small, 200);
  EXPECT_TRUE(w->armed);
  EXPECT_EQ(w->label, "grunt");
  EXPECT_LT(Angle(w->facing, Euler(10, 20, 30)), 0.01f);
  // Colours are read from bytes, so half is 128/255, about 0.502. Comparing with 0.5 would fail at
  // this tolerance.
  EXPECT_NEAR(w->tint.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(w->tint.a, 128.0f / 255.0f, 1e-6f);
  // Mood has registered names and Slot has none, so the two enums cover reading by name and by
  // value.
  EXPECT_EQ(w->mood, Mood::Angry);
  EXPECT_EQ(w->slot, Slot::B);
  EXPECT_FLOAT_EQ(w->curve.Evaluate(1.0f), 2.0f);
  EXPECT_FLOAT_EQ(w->fade.Evaluate(0.5f).a, 0.5f);
  ASSERT_EQ(w->limbs.size(), 2u);
  EXPECT_EQ(w->limbs[1].name, "body");
  EXPECT_FLOAT_EQ(w->limbs[1].mass, 1.0f);  // left out: keeps its default
  EXPECT_FLOAT_EQ(w->weights[2], 0.3f);
  ASSERT_EQ(w->zones.size(), 1u);
  EXPECT_EQ(w->zones[0].marks, (std::vector<int>{1, 2}));
  EXPECT_EQ(w->flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(w->onDie.actions.size(), 4u);
  EXPECT_FALSE(e->transform().Find("Hat")->gameObject().activeSelf());
}

TEST_F(TemplateTest, WriteThenReadGivesTheSameTree) {
  auto first = ParseOk(kEnemyTemplate);
  ASSERT_TRUE(first);
  const Json written = WriteBack(*first);
  auto second = ParseOk(TemplateWriter::ToText(written));
  ASSERT_TRUE(second);
  // Both sides are written forms, so a field that the reader or writer changes on the second pass
  // shows up here. A field lost in the first write would be missing from both sides, which is why
  // the checks below look at the written text itself.
  EXPECT_EQ(written, WriteBack(*second));
  // Ids survive, so references written by id still name the same objects.
  EXPECT_EQ(written["root"]["children"][0]["id"], 2);
  EXPECT_EQ(written["root"]["components"][0]["fields"]["target"], 2);
  EXPECT_EQ(written["root"]["components"][0]["fields"]["mood"], "Angry");
  // The empty entry is written as null rather than skipped, so the references after it keep their
  // places in the list.
  EXPECT_EQ(written["root"]["components"][0]["fields"]["route"], Json::parse(R"([3, null, 4])"));
}

// Two copies are made from one template so that a reference landing in the prototype, or in the
// other copy, is told apart from one landing in its own copy. The loop goes through the shapes a
// reference can have here: plain, inside a struct in a list, in a list of references, to a
// component, and inside bound actions.
TEST_F(TemplateTest, CopyRemapsInternalReferencesToTheCopy) {
  auto t = ParseOk(kEnemyTemplate);
  ASSERT_TRUE(t);
  World world;
  GameObject* a = t->Instantiate(world);
  GameObject* b = t->Instantiate(world);
  for (GameObject* copy : {a, b}) {
    Walker* w = copy->GetComponent<Walker>();
    Transform* body = copy->transform().Find("Body");
    Transform* head = copy->transform().Find("Body/Head");
    EXPECT_EQ(w->target.get(), &body->gameObject());
    EXPECT_EQ(w->limbs[0].bone.get(), head);
    EXPECT_EQ(w->limbs[1].bone.get(), body);
    ASSERT_EQ(w->route.size(), 3u);
    EXPECT_EQ(w->route[0].get(), &head->gameObject());
    // The null in the route stays an empty entry, so the list still has three.
    EXPECT_EQ(w->route[1].get(), nullptr);
    EXPECT_EQ(w->route[2].get(), &copy->transform().Find("Hat")->gameObject());
    EXPECT_EQ(w->buddy.get(), head->gameObject().GetComponent<Walker>());
    EXPECT_EQ(w->anything.get(), body->gameObject().GetComponent<RingBuilder>());
    EXPECT_EQ(w->onDie.actions[0].target.get(), head->gameObject().GetComponent<Walker>());
    // An action's argument may itself be a reference, held in a variant, and it has to be remapped
    // just like the action's target.
    EXPECT_EQ(std::get<Ref<Object>>(w->onDie.actions[2].argument).get(), &body->gameObject());
  }
  EXPECT_NE(a->GetComponent<Walker>()->target.get(), b->GetComponent<Walker>()->target.get());
}

TEST_F(TemplateTest, CallbacksRunInsideTheCopyWithFieldsSet) {
  auto t = ParseOk(kEnemyTemplate);
  ASSERT_TRUE(t);
  World world;
  GameObject* e = t->Instantiate(world);
  Walker* w = e->GetComponent<Walker>();
  EXPECT_EQ(w->awakeCount, 1);
  EXPECT_EQ(w->enableCount, 1);
  // Walker notes its moveSpeed in Awake. A value of -1 would mean that Awake did not run, and 1,
  // the default, that it ran before the fields were set. 4.5 shows that the fields come first.
  EXPECT_FLOAT_EQ(w->awakeSpeed, 4.5f);
  EXPECT_EQ(w->awakeTarget, "Body");
  // The first limb's bone had a name to give during Awake, so references, too, are set before the
  // callbacks run.
  EXPECT_EQ(w->awakeLimbBone, "Head");
  EXPECT_EQ(WalkerAt(e, "Body/Head")->awakeCount, 1);
  // The prototypes themselves never wake.
  EXPECT_EQ(t->roots().front()->GetComponent<Walker>()->awakeCount, 0);
}

TEST_F(TemplateTest, CopyingALiveObjectCopiesItsCurrentStateAndKeepsOutsideReferences) {
  auto t = ParseOk(kEnemyTemplate);
  ASSERT_TRUE(t);
  World world;
  GameObject* outside = world.CreateObject("Outside");
  GameObject* live = t->Instantiate(world);
  Walker* lw = live->GetComponent<Walker>();
  // These three changes are made to the live object after it was instantiated, so a copy taken
  // from the template instead of from the object would miss them.
  lw->moveSpeed = 9.0f;
  // This limb points at the live object's own root, which is inside the copied tree, so in the
  // copy it must point at the copy's root.
  lw->limbs.push_back({"extra", Ref<Transform>(&live->transform()), 3.0f});
  // This object lies outside the copied tree and in the same world, so the copy goes on pointing
  // at it.
  lw->target = Ref<GameObject>(outside);

  Vec3 at{10, 0, 0};
  Quat turn = Euler(0, 180, 0);
  // The given pose replaces the root's own, which the template puts at (1, 2, 3). Children keep
  // their local values, as the scale of Body shows below.
  GameObject* copy = ObjectCopier::Copy(*live, world, {nullptr, &at, &turn});
  Walker* cw = copy->GetComponent<Walker>();
  EXPECT_FLOAT_EQ(cw->moveSpeed, 9.0f);
  // Awake in the copy sees 9, the live value, and not the 4.5 of the template.
  EXPECT_FLOAT_EQ(cw->awakeSpeed, 9.0f);
  ASSERT_EQ(cw->limbs.size(), 3u);
  EXPECT_EQ(cw->limbs[2].bone.get(), &copy->transform());
  EXPECT_EQ(cw->limbs[0].bone.get(), copy->transform().Find("Body/Head"));
  EXPECT_EQ(cw->target.get(), outside);
  EXPECT_TRUE(ApproxEqual(copy->transform().position(), at));
  EXPECT_EQ(copy->transform().Find("Body")->localScale(), Vec3{2.0f});
}

TEST_F(TemplateTest, ACopyNeverPointsIntoAnotherWorld) {
  // Copying one root of a scene: its reference to the other root has nothing
  // to point at in the copy and reads as empty, not as the prototype.
  auto t = ParseOk(R"({"objects": [
      {"id": 1, "name": "A", "components": [{"type": "Walker", "fields": {"target": 2, "limbs": [{"bone": 1}]}}]},
      {"id": 2, "name": "B"}]})");
  ASSERT_TRUE(t);
  World world;
  // Instantiate copies the first root, A, so B with id 2 has no counterpart in this world.
  // InstantiateAll is the call that brings over both roots.
  GameObject* a = t->Instantiate(world);
  Walker* w = a->GetComponent<Walker>();
  EXPECT_EQ(w->target.get(), nullptr);
  EXPECT_EQ(w->limbs[0].bone.get(), &a->transform());
  // Between two live worlds likewise.
  World other;
  // The limb's bone is A's own transform, so it moves over to the new world along with the copy.
  GameObject* b = ObjectCopier::Copy(*a, other, {});
  EXPECT_EQ(b->GetComponent<Walker>()->limbs[0].bone.get(), &b->transform());
}

TEST_F(TemplateTest, CopyUnderAParentAtAPose) {
  auto t = ParseOk(kEnemyTemplate);
  ASSERT_TRUE(t);
  World world;
  GameObject* parent = world.CreateObject("Level");
  parent->transform().SetPosition({0, 0, 100});
  const Vec3 at{5, 0, 100};
  // The position passed in is in world space. With the parent at z = 100, (5, 0, 100) becomes (5,
  // 0, 0) locally; taken as a local position it would end up at z = 200.
  GameObject* e = t->Instantiate(world, at, kIdentity, &parent->transform());
  EXPECT_EQ(e->transform().parent(), &parent->transform());
  EXPECT_TRUE(ApproxEqual(e->transform().position(), at));
  EXPECT_TRUE(ApproxEqual(e->transform().localPosition(), Vec3{5, 0, 0}));
}

TEST_F(TemplateTest, BoundActionsCallTheRightMethodWithTheRightArgument) {
  auto t = ParseOk(kEnemyTemplate);
  ASSERT_TRUE(t);
  World world;
  GameObject* e = t->Instantiate(world);
  Walker* head = WalkerAt(e, "Body/Head");
  GameObject* hat = &e->transform().Find("Hat")->gameObject();
  // Die invokes the root walker's four actions. Three of them change the walker on Head and one
  // switches on Hat, which starts inactive.
  e->GetComponent<Walker>()->Die();
  EXPECT_EQ(head->hits, 3);
  EXPECT_EQ(head->lastShout, "ouch");
  EXPECT_EQ(head->target.get(), &e->transform().Find("Body")->gameObject());
  EXPECT_TRUE(hat->activeSelf());
  // The template's own walker was not touched.
  EXPECT_EQ(t->roots().front()->transform().Find("Body/Head")->gameObject().GetComponent<Walker>()->hits, 0);
}

TEST_F(TemplateTest, FloatAndBoolArgumentsAndAScene) {
  // The two actions name their target in different ways, by id and by path with a component. Both
  // have to resolve to the walker on B.
  auto t = ParseOk(R"({"objects": [
      {"id": 1, "name": "A", "components": [{"type": "Walker", "fields": {"onDie": [
        {"target": 2, "method": "Speed", "argument": 7.25},
        {"target": {"path": "B", "component": "Walker"}, "method": "Arm", "argument": true}]}}]},
      {"id": 2, "name": "B", "components": [{"type": "Walker"}]}],
    "settings": {"fog": true, "fogColor": "#102030", "fogEnd": 80}})");
  ASSERT_TRUE(t);
  // A text with "objects" in place of "root" is read as a scene, and its settings come with it.
  EXPECT_TRUE(t->isScene());
  EXPECT_TRUE(t->settings().fog);
  EXPECT_FLOAT_EQ(t->settings().fogEnd, 80.0f);
  World world;
  auto roots = t->InstantiateAll(world);
  ASSERT_EQ(roots.size(), 2u);
  // Running A's actions changes B, so references between roots hold when the roots are copied
  // together. B starts at the defaults, speed 1 and unarmed, so both new values come from the
  // actions.
  roots[0]->GetComponent<Walker>()->Die();
  Walker* b = roots[1]->GetComponent<Walker>();
  EXPECT_FLOAT_EQ(b->moveSpeed, 7.25f);
  EXPECT_TRUE(b->armed);
}

}  // namespace
}  // namespace assets_test
