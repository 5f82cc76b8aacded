// Files that do not fit are refused with one line per problem.
#include "content_fixture.h"

#include <gmock/gmock.h>

namespace assets_test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A one-object template whose Walker has the given fields, plus extra objects.
std::string WithWalker(const std::string& fields, const std::string& children = "") {
  // The fields are pasted into a Walker on object "A" with id 1, beside a child "B" with id 2 that
  // has no components. Those ids are what the rows refer to: 1 has a Walker, 2 exists without one,
  // and 99 or 7 is nobody. Extra children follow B in the same list, so their text must begin with
  // a comma.
  return R"({"root": {"id": 1, "name": "A", "components": [{"type": "Walker", "fields": {)" + fields +
         R"(}}], "children": [{"id": 2, "name": "B"})" + children + "]}}";
}

// One row: a file text with one mistake and the line it must produce. The texts are parsed under
// the name "test.json", which starts each expected line.
struct BrokenCase {
  const char* what;
  // A whole file, either written out or built by WithWalker() when the mistake is in a component's
  // field.
  std::string text;
  std::string line;  // the expected line, or its start when it ends in "..."
};

// Adds only the row to the common fixture. The plain tests further down use ContentTest directly,
// so their suite takes no parameter.
class BrokenFileTest : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

// A refused file must give no template at all, not a partly built one, and exactly one line. The
// count is asserted first because front() needs an entry.
TEST_P(BrokenFileTest, GivesItsErrorLine) {
  const BrokenCase& c = GetParam();
  LoadErrors errors;
  EXPECT_EQ(Parse(c.text, errors), nullptr);
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors.Lines());
  const std::string line = errors.Lines().front();
  // The length check keeps a line that is nothing but "..." from becoming an empty prefix, which
  // would match any error.
  if (c.line.size() > 3 && c.line.ends_with("..."))
    EXPECT_THAT(line, StartsWith(c.line.substr(0, c.line.size() - 3)));
  else
    EXPECT_EQ(line, c.line);
}

// Paths in these lines go from object names to the component and field, with list positions
// counted from 0. The bad JSON row fails at column 23, the brace right after the trailing comma.
// The text of 1000 opening brackets is never closed, yet the expected line is about depth, so the
// limit has to act before the parser reaches the end. The name of 1001 characters is one past the
// longest allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenFileTest,
    ::testing::Values(
        BrokenCase{"bad JSON", R"({"root": {"name": "A",}})", "test.json: bad JSON: parse error at line 1, column 23: ..."},
        BrokenCase{"not an object", "[1, 2]", "test.json: expected a template {\"root\": ...} or a scene {\"objects\": [...]}, got [1,2]"},
        BrokenCase{"unknown top-level key", R"({"root": {"name": "A"}, "extra": 1})",
                   "test.json: extra: unknown top-level key (expected format, root, objects, settings)"},
        BrokenCase{"unknown component", R"({"root": {"name": "A", "components": [{"type": "Nope"}]}})",
                   "test.json: A: components[0]: unknown component type 'Nope'"},
        BrokenCase{"unknown field", WithWalker(R"("moveSped": 1)"),
                   "test.json: A: Walker.moveSped: unknown field (expected one of: moveSpeed, hits, ..."},
        BrokenCase{"unknown object key", R"({"root": {"name": "A", "colour": 1}})",
                   "test.json: A: colour: unknown key (expected id, name, tag, layer, active, position, rotation, scale, components, children, or template for a placed copy)"},
        BrokenCase{"wrong type", WithWalker(R"("moveSpeed": "fast")"),
                   "test.json: A: Walker.moveSpeed: expected a number, got \"fast\""},
        BrokenCase{"wrong type in a record in a list", WithWalker(R"("limbs": [{}, {"mass": "x"}])"),
                   "test.json: A: Walker.limbs[1].mass: expected a number, got \"x\""},
        BrokenCase{"unknown field in a record", WithWalker(R"("zones": [{"sise": [1, 1]}])"),
                   "test.json: A: Walker.zones[0].sise: unknown field (expected one of: size, marks)"},
        BrokenCase{"number out of range", WithWalker(R"("small": 300)"),
                   "test.json: A: Walker.small: expected a whole number from 0 to 255, got 300"},
        BrokenCase{"fraction for a whole number", WithWalker(R"("hits": 1.5)"),
                   "test.json: A: Walker.hits: expected a whole number from -2147483648 to 2147483647, got 1.5"},
        BrokenCase{"unknown enum name", WithWalker(R"("mood": "Happy")"),
                   "test.json: A: Walker.mood: expected one of Calm, Angry, got \"Happy\""},
        BrokenCase{"enum value without a name", WithWalker(R"("mood": 3)"),
                   "test.json: A: Walker.mood: expected one of Calm, Angry, got 3"},
        BrokenCase{"fixed array of the wrong size", WithWalker(R"("weights": [1, 2])"),
                   "test.json: A: Walker.weights: expected a list of 3, got 2 entries"},
        BrokenCase{"bad colour", WithWalker(R"("tint": "#12345")"),
                   "test.json: A: Walker.tint: expected a list of 4 numbers or a colour \"#RRGGBB[AA]\", got \"#12345\""},
        BrokenCase{"reference to a missing id", WithWalker(R"("target": 99)"),
                   "test.json: A: Walker.target: reference id 99 resolves to nothing: no object in this file has id 99"},
        BrokenCase{"reference to a missing path", WithWalker(R"("limbs": [{"bone": "A/C"}])"),
                   "test.json: A: Walker.limbs[0].bone: reference 'A/C' resolves to nothing: no object at path 'A/C' (paths start with a root object's name)"},
        BrokenCase{"reference of the wrong kind", WithWalker(R"("buddy": 2)"),
                   "test.json: A: Walker.buddy: expected a reference to a Walker; object id 2 has none (name the component)"},
        BrokenCase{"reference to a missing component", WithWalker(R"("anything": {"id": 2, "component": "RingBuilder"})"),
                   "test.json: A: Walker.anything: object id 2 has no RingBuilder"},
        BrokenCase{"unknown method", WithWalker(R"("onDie": [{"target": 2, "method": "Dance"}])"),
                   "test.json: A: Walker.onDie[0].method: unknown method 'Dance' on id 2 (GameObject)"},
        BrokenCase{"wrong argument", WithWalker(R"("onDie": [{"target": 1, "method": "Hit", "argument": "three"}])"),
                   "test.json: A: Walker.onDie[0].argument: method 'Hit' takes a whole number, got \"three\""},
        BrokenCase{"argument for a method that takes none", WithWalker(R"("onDie": [{"target": 1, "method": "Die", "argument": 1}])"),
                   "test.json: A: Walker.onDie[0].argument: method 'Die' takes no argument, got 1"},
        BrokenCase{"action target to nothing", WithWalker(R"("onDie": [{"target": 7, "method": "Die"}])"),
                   "test.json: A: Walker.onDie[0].target: target id 7 resolves to nothing: no object in this file has id 7"},
        BrokenCase{"missing resource", WithWalker(R"("spawn": "Assets/Prefabs/Missing")"),
                   "test.json: A: Walker.spawn: cannot load template 'Assets/Prefabs/Missing': ..."},
        BrokenCase{"missing resource loaded on use", WithWalker(R"("spawnLater": "Assets/Prefabs/Missing")"),
                   "test.json: A: Walker.spawnLater: cannot load template 'Assets/Prefabs/Missing': ..."},
        BrokenCase{"resource loaded on use outside the asset folder", WithWalker(R"("spawnLater": "Assets/../x")"),
                   "test.json: A: Walker.spawnLater: cannot load template 'Assets/../x': Assets/../x: expected a template path inside Assets/"},
        BrokenCase{"resource outside the asset folder", WithWalker(R"("spawn": "Assets/../../etc/passwd")"),
                   "test.json: A: Walker.spawn: cannot load template 'Assets/../../etc/passwd': Assets/../../etc/passwd: expected a template path inside Assets/"},
        BrokenCase{"duplicate id", WithWalker("", R"(, {"id": 2, "name": "C"})"),
                   "test.json: A/C: id: id 2 is already used by another object"},
        BrokenCase{"unknown layer", R"({"root": {"name": "A", "layer": "Nowhere"}})",
                   "test.json: A: layer: expected a defined layer name or a number 0-31, got \"Nowhere\""},
        BrokenCase{"settings in a template", R"({"root": {"name": "A"}, "settings": {}})",
                   "test.json: settings: scene settings belong in a scene file (objects), not a template"},
        BrokenCase{"bad scene setting", R"({"objects": [], "settings": {"fogEnd": "far"}})",
                   "test.json: settings.fogEnd: expected a number, got \"far\""},
        BrokenCase{"objects nested too deep", std::string(1000, '['),
                   "test.json: nested deeper than this loader accepts (64 levels of objects)"},
        BrokenCase{"a name past the longest allowed", R"({"root": {"name": ")" + std::string(1001, 'N') + R"("}})",
                   "test.json: root.name: a name of 1001 characters; names are at most 1000"}),
    [](const ::testing::TestParamInfo<BrokenCase>& param) {
      // Turns a row's description into a name GoogleTest accepts, so "bad JSON" is listed as
      // "bad_JSON". Descriptions must stay distinct after that change.
      std::string n;
      // isalnum() is undefined for negative values, hence the cast from char.
      for (char ch : std::string(param.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

using BrokenFiles = ContentTest;

// Loading goes on after a bad field, so one run reports all three mistakes: a text for a number,
// true for a whole number, which is not taken as 1, and a reference to an id that no object has.
// The lines come in the order of the fields in the file.
TEST_F(BrokenFiles, EveryProblemGetsItsOwnLine) {
  LoadErrors errors;
  EXPECT_EQ(Parse(WithWalker(R"("moveSpeed": "fast", "hits": true, "target": 42)"), errors), nullptr);
  const auto lines = errors.Lines();
  // Asserted and not just expected, since the lines are then read by index.
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_THAT(lines[0], HasSubstr("Walker.moveSpeed"));
  EXPECT_THAT(lines[1], HasSubstr("Walker.hits"));
  EXPECT_THAT(lines[2], HasSubstr("Walker.target"));
}

// Builds well-formed JSON, with every bracket closed, whose objects nest 70 levels deep against a
// limit of 64. The message differs from the one for the 1000 brackets in the table, so this covers
// the limit on the object tree itself.
TEST_F(BrokenFiles, DeepObjectTreeIsRefusedNotOverflowed) {
  std::string text = R"({"root": )";
  for (int i = 0; i < 70; ++i) text += R"({"name": "n", "children": [)";
  // The innermost child is an empty object, which keeps the last children list from being empty.
  text += "{}";
  for (int i = 0; i < 70; ++i) text += "]}";
  text += "}";
  LoadErrors errors;
  EXPECT_EQ(Parse(text, errors), nullptr);
  ASSERT_FALSE(errors.empty());
  // Only the first line is checked, so further errors after it are allowed.
  EXPECT_THAT(errors.Lines().front(), HasSubstr("nested deeper than 64 levels"));
}

// The same rule for templates as for single assets: while a template is held, loading its path
// returns that very object whatever the file now says.
TEST_F(BrokenFiles, ABrokenFileLeavesWhatTheGameHolds) {
  Write("Levels/L.json", R"({"root": {"name": "Good"}})");
  auto good = Resources::Load<Template>("Assets/Levels/L");
  ASSERT_TRUE(good);
  Write("Levels/L.json", R"({"root": {"name": "Bad", "components": [{"type": "Nope"}]}})");
  // Still held, so still the good one.
  EXPECT_EQ(Resources::Load<Template>("Assets/Levels/L"), good);
  // With the last reference gone, the next load has to read the file, which now names an unknown
  // component.
  good.reset();
  LoadErrors errors;
  EXPECT_EQ(Resources::Load<Template>("Assets/Levels/L", errors), nullptr);
  EXPECT_EQ(errors.size(), 1u);
  // The refused file must not count as loaded, and the earlier good template must not linger in
  // the cache.
  EXPECT_FALSE(Resources::IsLoaded<Template>("Assets/Levels/L"));
}

}  // namespace
}  // namespace assets_test
