// The validate command and the editing tool.
#include "content_fixture.h"
#include "engine/animation/animation_loader.h"
#include "engine/render/render_assets.h"
#include "engine/assets/edit_command.h"
#include "engine/assets/validate_command.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace assets_test {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;

using CommandsTest = ContentTest;

// One run takes a prefab and a scene list, and a clean result is a single "ok" for the whole run,
// not one per file. The list names Assets/Scenes/S, which has to exist under the temporary root
// before RunValidate is called, so S.json is written too although it isn't passed in.
TEST_F(CommandsTest, ValidatePrintsOkForGoodFiles) {
  const auto a = Write("Prefabs/A.json", R"({"root": {"name": "A", "components": [{"type": "Walker"}]}})");
  const auto list = Write("Scenes/scenes.json", R"({"scenes": ["Assets/Scenes/S"]})");
  Write("Scenes/S.json", R"({"objects": [{"name": "X"}]})");
  std::ostringstream out;
  EXPECT_EQ(RunValidate({a.string(), list.string()}, out), 0);
  EXPECT_EQ(out.str(), "ok\n");
}

// Five inputs, each with one fault, must give five lines in the order of the arguments, so a
// broken file doesn't stop the ones after it. The result is 1 however many problems are found.
TEST_F(CommandsTest, ValidatePrintsOneLinePerProblemAcrossFiles) {
  const auto a = Write("Prefabs/A.json", R"({"root": {"name": "A", "components": [{"type": "Walker", "fields": {"hits": "x"}}]}})");
  const auto b = Write("Prefabs/B.json", "{oops");
  const auto list = Write("Scenes/scenes.json", R"({"scenes": ["Assets/Scenes/Gone"]})");
  std::ostringstream out;
  // The last two arguments are a file that was never written and the asset folder itself.
  EXPECT_EQ(RunValidate({a.string(), b.string(), list.string(), (root_ / "none.json").string(), root_.string()}, out),
            1);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 5u) << out.str();
  EXPECT_EQ(lines[0], a.string() + ": A: Walker.hits: expected a whole number from -2147483648 to 2147483647, got \"x\"");
  // Matched in part, as the rest of the line is the JSON parser's own wording.
  EXPECT_THAT(lines[1], HasSubstr(b.string() + ": bad JSON: "));
  EXPECT_THAT(lines[2], HasSubstr("missing template 'Assets/Scenes/Gone'"));
  EXPECT_EQ(lines[3], (root_ / "none.json").string() + ": cannot be opened");
  EXPECT_EQ(lines[4], root_.string() + ": is a folder; name the content files in it");
}

TEST_F(CommandsTest, ValidateReportsTheProblemOfTheKindTheFileSaysItIs) {
  // Added to what the fixture's SetUp registers, and needed before RunValidate looks for a loader.
  RegisterRenderComponents();
  RegisterAnimationLoaders();
  // The clip exists so that the undeclared parameter is the one fault left; the whole output is
  // compared below, and a second line would fail it.
  Write("Animations/Idle.json", R"({"type": "AnimationClip", "length": 1})");
  // Every other loader of .json files refuses it too, for not being theirs.
  const auto bad = Write("Animations/Bad.json", R"({"type": "AnimatorController", "layers": [{"states": [
      {"name": "Idle", "clip": "Assets/Animations/Idle"}],
      "transitions": [{"from": "*", "to": "Idle", "conditions": [{"parameter": "Moving"}]}]}]})");
  std::ostringstream out;
  EXPECT_EQ(RunValidate({bad.string()}, out), 1);
  EXPECT_EQ(out.str(), bad.string() +
                           ": AnimatorController.layers[0].transitions[0].conditions[0].parameter: expected a declared "
                           "parameter, got \"Moving\"\n");
}

// Another module's kind of file, with its own loader.
struct Note {
  std::string text;
};

TEST_F(CommandsTest, ValidateChecksOtherKindsThroughTheirLoaders) {
  Resources::RegisterLoader<Note>("note", ".json",
                                  [](const std::filesystem::path& file, const std::string&, LoadErrors& errors) {
                                    std::ifstream in(file);
                                    // With exceptions turned off, malformed text gives a discarded
                                    // value, which is not an object and so takes the error branch
                                    // below.
                                    const json doc = json::parse(in, nullptr, false);
                                    // The object check has to come first, since value() throws on
                                    // anything else.
                                    if (!doc.is_object() || doc.value("type", "") != "Note" || !doc.contains("text")) {
                                      errors.Add(file.string(), "text", "a note needs a text");
                                      // An empty pointer of the full type, not nullptr, because
                                      // both returns of the lambda must deduce the same type.
                                      return std::shared_ptr<Note>();
                                    }
                                    return std::make_shared<Note>(Note{doc["text"].get<std::string>()});
                                  });
  const auto good = Write("Notes/Good.json", R"({"type": "Note", "text": "hello"})");
  const auto bad = Write("Notes/Bad.json", R"({"type": "Note"})");
  std::ostringstream out;
  EXPECT_EQ(RunValidate({good.string()}, out), 0);
  EXPECT_EQ(out.str(), "ok\n");
  // A second stream, since the first still holds the "ok" of the good file.
  std::ostringstream badOut;
  EXPECT_EQ(RunValidate({bad.string()}, badOut), 1);
  EXPECT_EQ(badOut.str(), bad.string() + ": text: a note needs a text\n");
}

// Follows one file through two edits. Setting count from 0 to 3 must leave three children in the
// saved file, which shows that the edit callbacks ran before it was written.
TEST_F(CommandsTest, EditSetsAFieldRunsTheEditCallbacksAndWritesBack) {
  const auto file = Write("Prefabs/Ring.json", R"({"root": {"id": 7, "name": "Ring", "components": [
      {"type": "RingBuilder", "fields": {"count": 0, "radius": 2}},
      {"type": "Walker", "fields": {"target": 7}}]}})");
  std::ostringstream out;
  EXPECT_EQ(RunEdit({file.string(), {"RingBuilder.count=3"}, {}, ""}, out), 0) << out.str();
  const json doc = json::parse(Read(file));
  const json& root = doc["root"];
  EXPECT_EQ(root["components"][0]["fields"]["count"], 3);
  ASSERT_EQ(root["children"].size(), 3u);
  EXPECT_EQ(root["children"][2]["name"], "Part 2");
  // New objects get fresh ids; the old ones and references by id are kept.
  EXPECT_EQ(root["id"], 7);
  // The root's 7 is the highest id in the file, so the first new child gets 8.
  EXPECT_EQ(root["children"][0]["id"], 8);
  // The Walker points at the root by id, so renumbering the root would break this link.
  EXPECT_EQ(root["components"][1]["fields"]["target"], 7);
  EXPECT_FLOAT_EQ(root["children"][0]["position"][2].get<float>(), 2.0f);

  // Running again rebuilds rather than adds; an editor command runs after.
  std::ostringstream again;
  // Here the component is picked by object name as well, "Ring:". Going from 3 to 2 must leave two
  // children, where adding would leave five, and Flatten takes the radius from 2 to 0.
  EXPECT_EQ(RunEdit({file.string(), {"Ring:RingBuilder.count=2"}, {"RingBuilder.Flatten"}, ""}, again), 0)
      << again.str();
  const json doc2 = json::parse(Read(file));
  EXPECT_EQ(doc2["root"]["children"].size(), 2u);
  EXPECT_EQ(doc2["root"]["components"][0]["fields"]["radius"], 0);
}

TEST_F(CommandsTest, EditRefusesBadRequestsAndLeavesTheFileAlone) {
  const std::string text = R"({"root": {"name": "Ring", "components": [{"type": "RingBuilder"}]}})";
  const auto file = Write("Prefabs/Ring.json", text);
  // One refused request: sets and runs go to RunEdit as they are, and expected is a part of what
  // it must print.
  struct Case {
    std::vector<std::string> sets, runs;
    std::string expected;
  };
  // In order: a field the component lacks, a value of the wrong kind, a component not in the file,
  // a set without a component name, and an unknown editor command.
  const std::vector<Case> cases = {
      {{"RingBuilder.size=3"}, {}, "RingBuilder.size: unknown field (expected one of: count, radius)"},
      {{"RingBuilder.count=many"}, {}, "RingBuilder.count: expected a whole number"},
      {{"Walker.moveSpeed=1"}, {}, "no Walker in this file"},
      {{"count=1"}, {}, "expected --set Component.field=value"},
      {{}, {"RingBuilder.Explode"}, "RingBuilder has no editor command Explode"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(RunEdit({file.string(), c.sets, c.runs, ""}, out), 1);
    EXPECT_THAT(out.str(), HasSubstr(c.expected));
    // Compared inside the loop, so a case that wrote to the file is the one that fails, and the
    // next starts from the same text.
    EXPECT_EQ(Read(file), text);
  }
}

TEST_F(CommandsTest, EditWakesNothing) {
  const auto file = Write("Prefabs/W.json", R"({"root": {"name": "W", "components": [{"type": "Walker"}]}})");
  std::ostringstream out;
  ASSERT_EQ(RunEdit({file.string(), {"Walker.hits=4"}, {}, ""}, out), 0) << out.str();
  // Held by value, because the parsed document is a temporary that ends with this statement and a
  // reference into it would dangle.
  const json fields = json::parse(Read(file))["root"]["components"][0]["fields"];
  EXPECT_EQ(fields["hits"], 4);
  // Awake would have copied moveSpeed into a field nobody writes; nothing ran.
  auto t = ParseOk(Read(file));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->roots().front()->GetComponent<Walker>()->awakeCount, 0);
}

}  // namespace
}  // namespace assets_test
