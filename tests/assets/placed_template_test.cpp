// Templates that place copies of other templates: overrides, references into
// and out of a placed copy, placements inside placements, refused files,
// writing placements back and checking them.
#include "content_fixture.h"
#include "engine/assets/edit_command.h"
#include "engine/assets/template_writer.h"
#include "engine/assets/validate_command.h"

#include <gmock/gmock.h>

#include <sstream>

namespace assets_test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Json = nlohmann::ordered_json;

// A small enemy: its root's Walker points at its own body and head.
constexpr const char* kGrunt = R"({"root": {"id": 1, "name": "Grunt", "tag": "Enemy",
  "components": [{"type": "Walker", "fields": {"moveSpeed": 2, "label": "grunt", "target": 2,
                  "buddy": {"id": 3, "component": "Walker"}}}],
  "children": [{"id": 2, "name": "Body", "children": [
    {"id": 3, "name": "Head", "components": [{"type": "Walker", "fields": {"hits": 1}}]}]}]}})";

// Two grunts: one named, moved and overridden (its head points back out at
// the post), one as its template made it; the level's own Walker points into both.
constexpr const char* kLevel = R"({"root": {"id": 1, "name": "Level",
  "components": [{"type": "Walker", "fields": {"target": [10, 3], "buddy": {"id": [11, 3], "component": "Walker"},
                  "route": ["Level/Left/Body", [11, 2], 2]}}],
  "children": [
    {"id": 2, "name": "Post"},
    {"id": 10, "name": "Left", "template": "Assets/Prefabs/Grunt", "position": [-1, 0, 5], "rotation": [0, 180, 0],
     "overrides": {"": {"Walker": {"moveSpeed": 7}},
                   "Body/Head": {"Walker": {"hits": 5, "target": 2,
                                 "onDie": [{"target": 2, "method": "SetActive", "argument": false}]}},
                   "Body": {"Transform": {"position": [0, 1, 0]}, "GameObject": {"active": false}}}},
    {"id": 11, "template": "Assets/Prefabs/Grunt", "position": [1, 0, 5]}]}})";

// An empty path means root itself, since Find looks below the object it is called on. The result
// is null both when the path leads nowhere and when the object has no Walker, and most callers
// dereference it directly, so a mistyped path crashes the test instead of failing an expectation.
Walker* WalkerAt(GameObject& root, std::string_view path) {
  Transform* t = path.empty() ? &root.transform() : root.transform().Find(path);
  return t ? t->gameObject().GetComponent<Walker>() : nullptr;
}

// Has no case for the empty path, unlike WalkerAt: callers that want the root already hold it.
// Null means that no object lies at the path.
GameObject* At(GameObject& root, std::string_view path) {
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Pairs each placed root with the template it came from, in the form the writer takes. The roots
// are objects of t's own tree, so this list fits only when that tree is written. A test that
// writes a copy of the tree has to translate the roots to the copied objects first.
PlacedCopies PlacementsOf(const Template& t) {
  PlacedCopies out;
  for (const PlacedTemplate& p : t.placements()) out.push_back({p.root, p.source});
  return out;
}

// Writes the template's own tree, not an instance of it, with the ids it was read with, so
// references come out with the same numbers as in the source text. It takes the first root and
// needs the template to have one.
Json WriteBackWithPlacements(const Template& t) {
  TemplateWriter::Ids ids(t.ids().begin(), t.ids().end());
  return TemplateWriter::WriteTemplate(*t.roots().front(), ids, PlacementsOf(t));
}

class PlacedTemplateTest : public ContentTest {
 protected:
  // Puts the grunt in place before each test, so that "Assets/Prefabs/Grunt" can be placed without
  // further set-up. The resource path is the file's path with "Assets/" in front and the extension
  // dropped.
  void SetUp() override {
    ContentTest::SetUp();
    Write("Prefabs/Grunt.json", kGrunt);
  }
};

// The second grunt is the control: it comes from the same template without overrides, so a change
// meant for Left that reached the shared template would show up there as moveSpeed 7 or hits 5.
TEST_F(PlacedTemplateTest, APlacedCopyTakesItsPlacementAndOverridesAndKeepsTheRest) {
  auto level = ParseOk(kLevel);
  ASSERT_TRUE(level);
  World world;
  GameObject* copy = level->Instantiate(world);
  GameObject* left = At(*copy, "Left");
  GameObject* plain = At(*copy, "Grunt");  // unnamed: the template's root name
  ASSERT_TRUE(left && plain);

  // The placement's position is local to the level's root. It can be compared with the world
  // position here because that root is given no position of its own.
  EXPECT_TRUE(ApproxEqual(left->transform().position(), Vec3{-1, 0, 5}));
  EXPECT_LT(Angle(left->transform().rotation(), Euler(0, 180, 0)), 0.01f);
  // The placement sets no tag, so this value has to come from the grunt's root. The same goes for
  // label below: overriding moveSpeed must not reset the other fields of that Walker.
  EXPECT_EQ(left->tagName(), "Enemy");
  EXPECT_FLOAT_EQ(WalkerAt(*left, "")->moveSpeed, 7.0f);
  EXPECT_EQ(WalkerAt(*left, "")->label, "grunt");
  EXPECT_EQ(WalkerAt(*left, "Body/Head")->hits, 5);
  // The override is relative to Left, so the local position is checked. In the world, Body ends up
  // near (-1, 1, 5), because Left's half turn about the vertical axis does not move an offset
  // along it.
  EXPECT_TRUE(ApproxEqual(At(*left, "Body")->transform().localPosition(), Vec3{0, 1, 0}));
  EXPECT_FALSE(At(*left, "Body")->activeSelf());

  EXPECT_FLOAT_EQ(WalkerAt(*plain, "")->moveSpeed, 2.0f);
  EXPECT_EQ(WalkerAt(*plain, "Body/Head")->hits, 1);
  EXPECT_TRUE(At(*plain, "Body")->activeSelf());
}

// Instantiates the level twice and runs the same checks on each result. A reference still pointing
// into the template's own tree, or into the other instance, would then differ from the object
// looked up by path.
TEST_F(PlacedTemplateTest, ReferencesIntoAndOutOfPlacedCopiesRemapToEachCopy) {
  auto level = ParseOk(kLevel);
  ASSERT_TRUE(level);
  World world;
  GameObject* a = level->Instantiate(world);
  GameObject* b = level->Instantiate(world);
  for (GameObject* copy : {a, b}) {
    GameObject* left = At(*copy, "Left");
    GameObject* plain = At(*copy, "Grunt");
    // Inside each placed copy, as its own template wrote them.
    EXPECT_EQ(WalkerAt(*left, "")->target.get(), At(*left, "Body"));
    // buddy names a component, so it has to resolve to the Walker on the head and not to the head
    // object.
    EXPECT_EQ(WalkerAt(*left, "")->buddy.get(), WalkerAt(*left, "Body/Head"));
    EXPECT_EQ(WalkerAt(*plain, "")->target.get(), At(*plain, "Body"));
    // From inside a copy out to the level (overrides: a field and a bound action).
    EXPECT_EQ(WalkerAt(*left, "Body/Head")->target.get(), At(*copy, "Post"));
    // An override's ids belong to the file that makes the placement: target 2 is the level's Post
    // here, while 2 in the grunt's own file is Body. The size is asserted because the next line
    // indexes the list.
    ASSERT_EQ(WalkerAt(*left, "Body/Head")->onDie.actions.size(), 1u);
    EXPECT_EQ(WalkerAt(*left, "Body/Head")->onDie.actions[0].target.get(), At(*copy, "Post"));
    // From the level into the copies: by ids [placement, id inside] and by path.
    Walker* own = copy->GetComponent<Walker>();
    // [10, 3] reads as object 3 inside the copy placed as id 10, which is Left's head. The id 3
    // alone would not do, as both grunts have one.
    EXPECT_EQ(own->target.get(), At(*left, "Body/Head"));
    EXPECT_EQ(own->buddy.get(), WalkerAt(*plain, "Body/Head"));
    // route mixes three ways to refer to an object: the path "Level/Left/Body", which begins with
    // the root's own name, the chain [11, 2], and the plain id 2 for an object of the level
    // itself.
    ASSERT_EQ(own->route.size(), 3u);
    EXPECT_EQ(own->route[0].get(), At(*left, "Body"));
    EXPECT_EQ(own->route[1].get(), At(*plain, "Body"));
    EXPECT_EQ(own->route[2].get(), At(*copy, "Post"));
  }
  // Guards the loop above: if both instances shared their placed objects, every check in it could
  // still pass.
  EXPECT_NE(At(*a, "Left/Body"), At(*b, "Left/Body"));
}

// Squad places Grunt twice and Army places Squad, so an id chain gains one number per level: [5,
// 3] within Squad, [20, 6, 3] from Army. Overrides stack the same way. The second head's hits go
// from 1 in Grunt to 3 in Squad to 9 in Army, and the outermost value must win.
TEST_F(PlacedTemplateTest, PlacementsNestSeveralDeepAndTheirTemplatesAreReadOnce) {
  Write("Prefabs/Squad.json", R"({"root": {"id": 1, "name": "Squad",
    "components": [{"type": "Walker", "fields": {"target": [5, 3]}}],
    "children": [{"id": 5, "name": "First", "template": "Assets/Prefabs/Grunt"},
                 {"id": 6, "name": "Second", "template": "Assets/Prefabs/Grunt",
                  "overrides": {"Body/Head": {"Walker": {"hits": 3}}}}]}})");
  Write("Prefabs/Army.json", R"({"root": {"id": 1, "name": "Army",
    "components": [{"type": "Walker", "fields": {"target": [20, 6, 3]}}],
    "children": [{"id": 20, "template": "Assets/Prefabs/Squad",
                  "overrides": {"Second/Body/Head": {"Walker": {"hits": 9}}, "First": {"Walker": {"label": "lead"}}}}]}})");
  LoadErrors errors;
  auto army = Resources::Load<Template>("Assets/Prefabs/Army", errors);
  ASSERT_TRUE(army) << ::testing::PrintToString(errors.Lines());
  // army is still held, and its placement shares this template, so the load has to return the same
  // object. Comparing pointers below is how the test tells that a template was not read again for
  // each placement.
  auto squad = Resources::Load<Template>("Assets/Prefabs/Squad", errors);
  ASSERT_EQ(squad->placements().size(), 2u);
  EXPECT_EQ(squad->placements()[0].source, squad->placements()[1].source);
  EXPECT_EQ(army->placements().front().source, squad);

  World world;
  GameObject* copy = army->Instantiate(world);
  // Army's placement gives no name, so the copy is found under the name of Squad's root.
  GameObject* head = At(*copy, "Squad/Second/Body/Head");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->GetComponent<Walker>()->hits, 9);
  // The first grunt's head has no override at either level and keeps the 1 from Grunt, though its
  // sibling was changed twice.
  EXPECT_EQ(WalkerAt(*copy, "Squad/First/Body/Head")->hits, 1);
  EXPECT_EQ(WalkerAt(*copy, "Squad/First")->label, "lead");
  EXPECT_EQ(WalkerAt(*copy, "Squad/Second")->label, "grunt");
  EXPECT_EQ(copy->GetComponent<Walker>()->target.get(), head);
  // Squad's own reference [5, 3] must still lead to the head of its first grunt once Squad itself
  // has been placed in something else.
  EXPECT_EQ(WalkerAt(*copy, "Squad")->target.get(), At(*copy, "Squad/First/Body/Head"));
  // A reference into the deepest copy is written as the same chain of ids.
  EXPECT_EQ(WriteBackWithPlacements(*army)["root"]["components"][0]["fields"]["target"], Json::parse("[20, 6, 3]"));
}

// Reading A needs B, and reading B asks for A while A is still unfinished. The load has to end
// with an error instead of recursing, and the error has to start at the file that was asked for.
TEST_F(PlacedTemplateTest, ACycleOfPlacementsIsRefusedNamingTheFileAndThePlace) {
  Write("Prefabs/A.json", R"({"root": {"name": "A", "children": [{"name": "B", "template": "Assets/Prefabs/B"}]}})");
  Write("Prefabs/B.json", R"({"root": {"name": "B", "children": [{"name": "A", "template": "Assets/Prefabs/A"}]}})");
  LoadErrors errors;
  EXPECT_EQ(Resources::Load<Template>("Assets/Prefabs/A", errors), nullptr);
  ASSERT_FALSE(errors.empty());
  // Two matchers leave the middle of the line open: the start pins the file, the object path A/B
  // and the refused template, and the next check pins the reason reported from further in.
  EXPECT_THAT(errors.Lines().front(),
              StartsWith((root_ / "Prefabs/A.json").string() +
                         ": A/B: template: expected a template to place, 'Assets/Prefabs/B' cannot be placed: "));
  EXPECT_THAT(errors.Lines().front(), HasSubstr("refers back to itself"));
  // Neither file may stay in the cache as a half-read template after the failure.
  EXPECT_TRUE(Resources::Loaded<Template>().empty());
}

// T0 has 10 objects and each later file has one root plus ten copies of the previous one: 101,
// 1011, 10111, then 101111 for T4. T3 is thus well within the limit of 100000 and T4 is just past
// it.
TEST_F(PlacedTemplateTest, FilesThatMultiplyEachOtherPastTheObjectLimitAreRefused) {
  // A root and nine pieces; each file after it places the one before ten times.
  std::string pieces;
  for (int i = 0; i < 9; ++i) pieces += std::string(i ? ", " : "") + R"({"name": "Piece"})";
  Write("Prefabs/T0.json", R"({"root": {"name": "T0", "children": [)" + pieces + "]}}");
  for (int level = 1; level <= 4; ++level) {
    std::string placed;
    for (int i = 0; i < 10; ++i)
      placed += fmt::format("{}{{\"template\": \"Assets/Prefabs/T{}\"}}", i ? ", " : "", level - 1);
    // In a fmt format string a doubled brace stands for a single one, so the JSON braces are
    // doubled and the two remaining {} take the level number and the list of placements.
    Write(fmt::format("Prefabs/T{}.json", level), fmt::format(R"({{"root": {{"name": "T{}", "children": [{}]}}}})", level, placed));
  }
  LoadErrors errors;
  ASSERT_TRUE(Resources::Load<Template>("Assets/Prefabs/T3", errors)) << ::testing::PrintToString(errors.Lines());
  EXPECT_EQ(Resources::Load<Template>("Assets/Prefabs/T4", errors), nullptr);
  // The list was shared with the T3 load, so a size of one also shows that T3 reported nothing and
  // that T4's refusal is not repeated by outer files.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors.Lines());
  // The place is the tenth child because nine copies still fit: 1 + 9 * 10111 = 91000. The tenth
  // would bring the total to 101111.
  EXPECT_THAT(errors.Lines().front(), HasSubstr("T4: children[9]: template: expected at most 100000 objects in one template"));
}

// D(n) holds a chain of n placements, so D16 sits exactly on the limit and D17 is one over. The
// limit has to hold on two routes: when the whole chain is read in one go, and when D16 is already
// in the cache and only D17 is read.
TEST_F(PlacedTemplateTest, PlacementsDeeperThanTheLimitAreRefusedLoadedFreshOrAlreadyHeld) {
  // D0 is one object; every D(n) places D(n-1).
  Write("Prefabs/D0.json", R"({"root": {"name": "D0"}})");
  for (int n = 1; n <= 17; ++n)
    Write(fmt::format("Prefabs/D{}.json", n),
          fmt::format(R"({{"root": {{"name": "D{}", "children": [{{"template": "Assets/Prefabs/D{}"}}]}}}})", n, n - 1));
  // Nothing is held yet, so this load has to go down through the files itself. Only the reason is
  // checked here, not the place named at the start of the line.
  LoadErrors fresh;
  EXPECT_EQ(Resources::Load<Template>("Assets/Prefabs/D17", fresh), nullptr);
  ASSERT_FALSE(fresh.empty());
  EXPECT_THAT(fresh.Lines().front(), HasSubstr("placed templates at most 16 deep"));

  LoadErrors errors;
  // deepest has to stay alive until D17 is loaded: it keeps D16 in the cache, which makes the
  // second load take the other route. It also shows that a chain of exactly 16 is accepted.
  auto deepest = Resources::Load<Template>("Assets/Prefabs/D16", errors);
  ASSERT_TRUE(deepest) << ::testing::PrintToString(errors.Lines());
  EXPECT_EQ(Resources::Load<Template>("Assets/Prefabs/D17", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors.Lines());
  // With D16 ready, the fault can be pinned to D17's own placement, so the file name and child
  // index are part of the check.
  EXPECT_THAT(errors.Lines().front(), HasSubstr("D17: children[0]: template: expected placed templates at most 16 deep"));
}

// One row of the table below: a faulty placement and the complete message it must give. what also
// becomes the test's name, so it has to be unique among the rows and hold just letters, digits and
// spaces.
struct BadPlacement {
  const char* what;
  std::string child;  // the placement under the level's root
  std::string line;   // the one line expected; "<root>" is the asset folder
};

// Takes the fixture from PlacedTemplateTest, which supplies the grunt that the rows place, and
// adds GetParam through WithParamInterface, which brings no second test base class with it.
class BadPlacementTest : public PlacedTemplateTest, public ::testing::WithParamInterface<BadPlacement> {};

// Puts the row's child under an otherwise valid level, so the child is the one thing that can
// fail. Parsing must return null and give exactly one line: a single fault may not set off
// follow-up errors.
TEST_P(BadPlacementTest, IsRefusedWithOneClearLine) {
  // Needed by the "broken file" row, where the placed template exists but cannot be read. The
  // other rows do not refer to it.
  Write("Prefabs/Broken.json", R"({"root": {"name": "Broken", "components": [{"type": "Nope"}]}})");
  const BadPlacement& c = GetParam();
  LoadErrors errors;
  EXPECT_EQ(Parse(R"({"root": {"id": 1, "name": "Level", "children": [)" + c.child + "]}}", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors.Lines());
  std::string line = c.line;
  // The table's values are built before a fixture exists, so they cannot contain the asset folder
  // and carry a marker of 6 characters instead. Only the first marker is replaced, which is enough
  // while no row has more than one.
  if (auto at = line.find("<root>"); at != std::string::npos) line.replace(at, 6, root_.string());
  EXPECT_EQ(errors.Lines().front(), line);
}

// Faults in the placed file repeat that file's own message after "cannot be placed:", while faults
// in the placement name the spot in the level. A bad override is reported at the object it applies
// to, such as Level/E/Body, but the unknown path "Arm" is reported at Level/E, as there is no
// object to name. In the last row [4, 99] finds the placement with id 4 and fails on the second
// number.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPlacementTest,
    ::testing::Values(
        BadPlacement{"missing file", R"({"name": "Enemy", "template": "Assets/Prefabs/Nope"})",
                     "test.json: Level/Enemy: template: expected a template to place, 'Assets/Prefabs/Nope' cannot be "
                     "placed: <root>/Prefabs/Nope.json: missing template 'Assets/Prefabs/Nope'"},
        BadPlacement{"broken file", R"({"name": "Enemy", "template": "Assets/Prefabs/Broken"})",
                     "test.json: Level/Enemy: template: expected a template to place, 'Assets/Prefabs/Broken' cannot "
                     "be placed: <root>/Prefabs/Broken.json: Broken: components[0]: unknown component type 'Nope'"},
        BadPlacement{"path not text", R"({"name": "Enemy", "template": 5})",
                     "test.json: Level/Enemy: template: expected a template's resource path in quotes, got 5"},
        BadPlacement{"no such object", R"({"name": "E", "template": "Assets/Prefabs/Grunt", "overrides": {"Arm": {}}})",
                     "test.json: Level/E: overrides.Arm: expected an object of the placed copy at 'Arm' (paths start "
                     "below the placed root; \"\" is the root)"},
        BadPlacement{"no such component",
                     R"({"name": "E", "template": "Assets/Prefabs/Grunt", "overrides": {"Body": {"RingBuilder": {}}}})",
                     "test.json: Level/E/Body: overrides.RingBuilder: expected a component of the placed copy; this "
                     "object has no RingBuilder"},
        BadPlacement{"bad value",
                     R"({"name": "E", "template": "Assets/Prefabs/Grunt", "overrides": {"": {"Walker": {"moveSpeed": "x"}}}})",
                     "test.json: Level/E: Walker.moveSpeed: expected a number, got \"x\""},
        BadPlacement{"unknown key on a placement", R"({"name": "E", "template": "Assets/Prefabs/Grunt", "fields": {}})",
                     "test.json: Level/E: fields: unknown key for a placed template (expected id, name, template, "
                     "tag, layer, active, position, rotation, scale, overrides, components, children)"},
        BadPlacement{"added component of no known type",
                     R"({"name": "E", "template": "Assets/Prefabs/Grunt", "components": [{"type": "Nope"}]})",
                     "test.json: Level/E: components[0]: unknown component type 'Nope'"},
        BadPlacement{"reference to nothing inside",
                     R"({"id": 4, "name": "E", "template": "Assets/Prefabs/Grunt", "overrides": {"": {"Walker": {"target": [4, 99]}}}})",
                     "test.json: Level/E: Walker.target: reference id 4/99 resolves to nothing: the copy placed as id "
                     "4 has no object 99 in its template"}),
    [](const ::testing::TestParamInfo<BadPlacement>& param) {
      // GoogleTest accepts letters, digits and underscores in a parameter's name, so "missing
      // file" becomes "missing_file".
      std::string name = param.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// Reads the level, writes it back and checks that each grunt is still a placement carrying its
// differences from the template and nothing else. Index 0 of the children is the post, so the
// grunts are at 1 and 2.
TEST_F(PlacedTemplateTest, WritingKeepsPlacementsWithOnlyWhatDiffers) {
  auto level = ParseOk(kLevel);
  ASSERT_TRUE(level);
  const Json written = WriteBackWithPlacements(*level);
  const Json& left = written["root"]["children"][1];
  EXPECT_EQ(left["template"], "Assets/Prefabs/Grunt");
  EXPECT_EQ(left["id"], 10);
  // Json is the ordered variant, whose objects compare equal only with their keys in the same
  // order. The expected text therefore follows the writer's order, with Body before Body/Head and
  // GameObject before Transform, and not the order used in kLevel.
  EXPECT_EQ(left["overrides"], Json::parse(R"({"": {"Walker": {"moveSpeed": 7}},
      "Body": {"GameObject": {"active": false}, "Transform": {"position": [0, 1, 0]}},
      "Body/Head": {"Walker": {"hits": 5, "target": 2,
                    "onDie": [{"target": 2, "method": "SetActive", "argument": false}]}}})"));
  const Json& plain = written["root"]["children"][2];
  // The level text gives this grunt no name, but the writer spells out the one it took from the
  // template. Overrides and children stay absent because nothing in the copy differs.
  EXPECT_EQ(plain["name"], "Grunt");
  EXPECT_FALSE(plain.contains("overrides"));
  EXPECT_FALSE(plain.contains("children"));
  EXPECT_EQ(written["root"]["components"][0]["fields"]["target"], Json::parse("[10, 3]"));
  EXPECT_EQ(written["root"]["components"][0]["fields"]["buddy"], Json::parse("[11, 3]"));  // its first Walker

  // The second round is compared with the first, not with kLevel, since writing already changes
  // the form: a name is added, keys are reordered and buddy is shortened. From then on the text
  // must stay the same.
  auto again = ParseOk(TemplateWriter::ToText(written));
  ASSERT_TRUE(again);
  EXPECT_EQ(WriteBackWithPlacements(*again), written);
}

// A new object deep inside a placed copy cannot be expressed as an override, so the writer has to
// give up the placement and write that copy's objects out. This applies to the one copy concerned,
// not to the whole level.
TEST_F(PlacedTemplateTest, ACopyThatNoLongerMatchesItsTemplateIsWrittenInFull) {
  auto level = ParseOk(kLevel);
  ASSERT_TRUE(level);
  World world;
  GameObject* holder = world.CreateObject("Holder");
  holder->SetActive(false);
  ObjectCopier::Pairs pairs;
  // pairs receives the source objects with their copies. It is the link from the template's tree
  // to the new one, needed below because the placements are known by their roots in the source.
  GameObject* copy = ObjectCopier::Copy(*level->roots().front(), world, {&holder->transform(), nullptr, nullptr}, &pairs);
  // The parent is Body, below the placed root. An object added directly under the root would leave
  // the placement intact, as the next test shows with a door.
  world.CreateObject("Extra", &At(*copy, "Left/Body")->transform());
  PlacedCopies placed;
  for (const PlacedTemplate& p : level->placements())
    for (auto& [src, dst] : pairs)
      if (src == p.root) placed.push_back({dst, p.source});
  // Left empty, so the writer is given none of the ids from the file. The checks below look at
  // names and templates and do not depend on ids.
  TemplateWriter::Ids ids;
  const Json written = TemplateWriter::WriteTemplate(*copy, ids, placed);
  EXPECT_FALSE(written["root"]["children"][1].contains("template"));
  // Body is the first child of Left. Its own first child is the template's Head, and Extra, added
  // later, comes second.
  EXPECT_EQ(written["root"]["children"][1]["children"][0]["children"][1]["name"], "Extra");
  EXPECT_EQ(written["root"]["children"][2]["template"], "Assets/Prefabs/Grunt");
}

// The counterpart to the test above: a child added directly under the placed root fits into the
// placement's own children list, so the copy stays a placement.
TEST_F(PlacedTemplateTest, ChildrenAddedUnderAPlacedRootAreWrittenAsThePlacementsChildren) {
  auto level = ParseOk(kLevel);
  ASSERT_TRUE(level);
  World world;
  GameObject* holder = world.CreateObject("Holder");
  holder->SetActive(false);
  ObjectCopier::Pairs pairs;
  GameObject* copy = ObjectCopier::Copy(*level->roots().front(), world, {&holder->transform(), nullptr, nullptr}, &pairs);
  GameObject* left = At(*copy, "Left");
  GameObject* door = world.CreateObject("Door", &left->transform());
  // Makes the new object refer back into the placed copy, so that writing it needs an id chain
  // through the placement, and reading it needs the template's objects to exist first.
  door->AddComponent<Walker>()->target = Ref<GameObject>(At(*left, "Body/Head"));
  PlacedCopies placed;
  TemplateWriter::Ids ids;
  for (auto& [src, dst] : pairs) {
    // Carries the ids over from the template's objects to their copies, without which the
    // placement would not be written as 10 in the reference checked below. A result of 0 means
    // that the object has no id. The door is not among the pairs and gets none here.
    if (uint64_t id = level->IdOf(*src)) ids[dst] = id;
    for (const PlacedTemplate& p : level->placements())
      if (src == p.root) placed.push_back({dst, p.source});
  }
  const Json written = TemplateWriter::WriteTemplate(*copy, ids, placed);
  const Json& node = written["root"]["children"][1];
  EXPECT_EQ(node["template"], "Assets/Prefabs/Grunt");
  // Body is also a child of Left in the tree, but it belongs to the template and must not be
  // listed, or reading the file would create it twice.
  ASSERT_EQ(node["children"].size(), 1u);
  EXPECT_EQ(node["children"][0]["name"], "Door");
  EXPECT_EQ(node["children"][0]["components"][0]["fields"]["target"], Json::parse("[10, 3]"));

  auto again = ParseOk(TemplateWriter::ToText(written));
  ASSERT_TRUE(again);
  GameObject& root = *again->roots().front();
  Transform* read = root.transform().Find("Left");
  ASSERT_EQ(read->childCount(), 2u);  // the template's Body, then the door
  EXPECT_EQ(read->GetChild(1)->gameObject().name(), "Door");
  // Looks the head up in the newly read tree, which shows that the written chain [10, 3] leads to
  // the right object again.
  EXPECT_EQ(read->GetChild(1)->gameObject().GetComponent<Walker>()->target.get(), At(root, "Left/Body/Head"));
}

// An enemy given a weapon: components added to a placed root come after the
// template's own, refer to the placement's children, are referred to from
// outside, and are written back as the placement's components.
TEST_F(PlacedTemplateTest, ComponentsAddedToAPlacedRootComeAfterItsOwnAndAreWrittenBack) {
  // The added Walker's target 12 is an id of the level, the pistol under the placement. The
  // level's own Walker refers to id 10 with a component name, which must find the RingBuilder even
  // though the template has none.
  auto level = ParseOk(R"({"root": {"id": 1, "name": "Level",
    "components": [{"type": "Walker", "fields": {"anything": {"id": 10, "component": "RingBuilder"}}}],
    "children": [{"id": 10, "name": "Armed", "template": "Assets/Prefabs/Grunt",
                  "overrides": {"": {"Walker": {"moveSpeed": 4}}},
                  "components": [{"type": "RingBuilder", "fields": {"radius": 3}},
                                 {"type": "Walker", "fields": {"hits": 9, "target": 12}}],
                  "children": [{"id": 12, "name": "Pistol"}]}]}})");
  ASSERT_TRUE(level);
  GameObject& root = *level->roots().front();
  GameObject* armed = At(root, "Armed");
  ASSERT_TRUE(armed);
  std::vector<std::string> types;
  for (const auto& c : armed->components()) types.push_back(c->TypeName());
  EXPECT_EQ(types, (std::vector<std::string>{"Transform", "Walker", "RingBuilder", "Walker"}));
  const auto walkers = armed->GetComponents<Walker>();
  ASSERT_EQ(walkers.size(), 2u);
  // The override names just "Walker" while the object ends up with two. It has to reach the
  // template's one, which comes first.
  EXPECT_EQ(walkers[0]->moveSpeed, 4.0f);                       // the template's, overridden
  EXPECT_EQ(walkers[0]->target.get(), At(root, "Armed/Body"));  // and still pointing into its copy
  EXPECT_EQ(walkers[1]->hits, 9);
  EXPECT_EQ(walkers[1]->target.get(), At(root, "Armed/Pistol"));
  EXPECT_EQ(WalkerAt(root, "")->anything.get(), armed->GetComponent<RingBuilder>());

  const Json written = WriteBackWithPlacements(*level);
  const Json& node = written["root"]["children"][0];
  EXPECT_EQ(node["template"], "Assets/Prefabs/Grunt");
  // The added Walker must not leak into the overrides. It is written under components, and
  // overrides keep to changes in components that the template already has.
  EXPECT_EQ(node["overrides"], Json::parse(R"({"": {"Walker": {"moveSpeed": 4}}})"));
  ASSERT_EQ(node["components"].size(), 2u);
  EXPECT_EQ(node["components"][0]["type"], "RingBuilder");
  // A plain number and not a chain, because the pistol is the level's own object although it hangs
  // under a placed root.
  EXPECT_EQ(node["components"][1]["fields"]["target"], 12);
  EXPECT_EQ(written["root"]["components"][0]["fields"]["anything"], Json::parse(R"({"id": 10, "component": "RingBuilder"})"));
  auto again = ParseOk(TemplateWriter::ToText(written));
  ASSERT_TRUE(again);
  EXPECT_EQ(WriteBackWithPlacements(*again), written);
}

// The edit names the second grunt by the name it took from its template, with the level's root at
// the start of the path. The new value has to land in that placement's overrides, leaving the
// grunt's file and the first placement's overrides as they were.
TEST_F(PlacedTemplateTest, TheEditingToolKeepsPlacementsAndWritesEditsInsideThemAsOverrides) {
  const auto file = Write("Levels/L.json", kLevel);
  std::ostringstream out;
  ASSERT_EQ(RunEdit({file.string(), {"Level/Grunt/Body/Head:Walker.hits=4"}, {}, ""}, out), 0) << out.str();
  // The plain json type keeps its keys sorted, so the comparisons in this test ignore the order of
  // keys in the file, unlike those made with Json.
  const auto doc = nlohmann::json::parse(Read(file));
  const auto& plain = doc["root"]["children"][2];
  EXPECT_EQ(plain["template"], "Assets/Prefabs/Grunt");
  EXPECT_EQ(plain["overrides"], nlohmann::json::parse(R"({"Body/Head": {"Walker": {"hits": 4}}})"));
  EXPECT_EQ(doc["root"]["children"][1]["overrides"]["Body/Head"]["Walker"]["hits"], 5);
  std::ostringstream check;
  // A run without edits must keep the content of the file, which would show any placement being
  // expanded or any override being lost merely by passing through the tool.
  EXPECT_EQ(RunEdit({file.string(), {}, {}, ""}, check), 0) << check.str();
  EXPECT_EQ(nlohmann::json::parse(Read(file)), doc);
}

// A fault inside an override has to be found although it lies in the level and not in the placed
// file. The good level comes first in the second call, yet the output holds nothing but the faulty
// file's line, and one bad file is enough for a result of 1.
TEST_F(PlacedTemplateTest, ValidateChecksPlacements) {
  const auto good = Write("Levels/Good.json", kLevel);
  const auto bad = Write("Levels/Bad.json", R"({"root": {"name": "L", "children": [
      {"name": "E", "template": "Assets/Prefabs/Grunt", "overrides": {"Body/Head": {"Walker": {"hits": "x"}}}}]}})");
  std::ostringstream out;
  EXPECT_EQ(RunValidate({good.string()}, out), 0);
  EXPECT_EQ(out.str(), "ok\n");
  std::ostringstream badOut;
  EXPECT_EQ(RunValidate({good.string(), bad.string()}, badOut), 1);
  EXPECT_EQ(badOut.str(), bad.string() + ": L/E/Body/Head: Walker.hits: expected a whole number from -2147483648 to "
                                         "2147483647, got \"x\"\n");
}

}  // namespace
}  // namespace assets_test
