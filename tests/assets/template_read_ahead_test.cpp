// Template files read ahead on a worker thread: the same template as a direct
// load, an edit made after the read picked up, broken and missing files
// reported as without reading ahead, and the store keeping only what is
// expected next.
#include "content_fixture.h"
#include "engine/assets/template_read_ahead.h"
#include "engine/assets/template_writer.h"

#include <chrono>
#include <thread>

namespace assets_test {
namespace {

constexpr const char* kGrunt = R"({"root": {"id": 1, "name": "Grunt",
  "components": [{"type": "Walker", "fields": {"moveSpeed": 2, "target": 2}}],
  "children": [{"id": 2, "name": "Body"}]}})";

constexpr const char* kLevel = R"({"root": {"id": 1, "name": "Level",
  "components": [{"type": "Walker", "fields": {"label": "level", "target": [10, 2]}}],
  "children": [
    {"id": 2, "name": "Post", "position": [1, 2, 3]},
    {"id": 10, "template": "Assets/Prefabs/Grunt", "position": [-1, 0, 5],
     "overrides": {"": {"Walker": {"moveSpeed": 7}}}}]}})";

std::string Written(const Template& t) {
  TemplateWriter::Ids ids(t.ids().begin(), t.ids().end());
  PlacedCopies placed;
  for (const PlacedTemplate& p : t.placements()) placed.push_back({p.root, p.source});
  return TemplateWriter::ToText(TemplateWriter::WriteTemplate(*t.roots().front(), ids, placed));
}

class ReadAheadTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    TemplateReadAhead::Clear();
    Write("Prefabs/Grunt.json", kGrunt);
    level_ = Write("Levels/A.json", kLevel);
  }
  void TearDown() override {
    TemplateReadAhead::Clear();
    ContentTest::TearDown();
  }
  std::filesystem::path level_;
};

TEST_F(ReadAheadTest, AFileReadAheadGivesTheSameTemplateAsADirectLoad) {
  LoadErrors errors;
  auto direct = Template::LoadFile(level_, errors);
  ASSERT_TRUE(direct) << ::testing::PrintToString(errors.Lines());

  const size_t usedBefore = TemplateReadAhead::used();
  TemplateReadAhead::Expect({"Assets/Levels/A"});
  EXPECT_EQ(TemplateReadAhead::pending(), 1u);
  auto ahead = Template::LoadFile(level_, errors);
  ASSERT_TRUE(ahead) << ::testing::PrintToString(errors.Lines());
  EXPECT_EQ(TemplateReadAhead::used(), usedBefore + 1);
  EXPECT_EQ(TemplateReadAhead::pending(), 0u);

  EXPECT_EQ(Written(*ahead), Written(*direct));
  EXPECT_EQ(ahead->objectCount(), direct->objectCount());
  EXPECT_EQ(ahead->resourcePath(), "Assets/Levels/A");
  EXPECT_FALSE(ahead->FileChangedSinceRead());
  // Copies of both make the same world.
  World a, b;
  GameObject* copyA = ahead->Instantiate(a);
  GameObject* copyB = direct->Instantiate(b);
  ASSERT_TRUE(copyA && copyB);
  // The level's reference into the placed grunt lands in the copy.
  Transform* body = copyA->transform().Find("Grunt/Body");
  ASSERT_TRUE(body);
  EXPECT_EQ(copyA->GetComponent<Walker>()->target.get(), &body->gameObject());
  EXPECT_EQ(copyA->transform().Find("Grunt")->gameObject().GetComponent<Walker>()->moveSpeed, 7.0f);
  EXPECT_EQ(a.objectCount(), b.objectCount());
}

TEST_F(ReadAheadTest, AnEditAfterTheReadIsPickedUp) {
  TemplateReadAhead::Expect({"Assets/Levels/A"});
  // Give the worker time to finish with the old text (either way the edit must win).
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string edited = kLevel;
  edited.replace(edited.find("\"Level\""), 7, "\"EditedLevel\"");
  Write("Levels/A.json", edited);

  const size_t usedBefore = TemplateReadAhead::used();
  LoadErrors errors;
  auto t = Template::LoadFile(level_, errors);
  ASSERT_TRUE(t) << ::testing::PrintToString(errors.Lines());
  EXPECT_EQ(t->roots().front()->name(), "EditedLevel");
  EXPECT_EQ(TemplateReadAhead::used(), usedBefore);
}

TEST_F(ReadAheadTest, AnEditToAPlacedTemplateCountsAsAChange) {
  LoadErrors errors;
  auto t = Template::LoadFile(level_, errors);
  ASSERT_TRUE(t) << ::testing::PrintToString(errors.Lines());
  EXPECT_FALSE(t->FileChangedSinceRead());
  Write("Prefabs/Grunt.json", std::string(kGrunt) + "\n");
  EXPECT_TRUE(t->FileChangedSinceRead());
  // Text parsed without a file has nothing to compare with.
  EXPECT_FALSE(ParseOk(R"({"root": {"name": "Loose"}})")->FileChangedSinceRead());
}

TEST_F(ReadAheadTest, BrokenAndMissingFilesReportAsWithoutReadingAhead) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
  };
  const Case cases[] = {
      {"BadJson", R"({"root": {"name": )"},
      {"NotATemplate", R"({"root": {"name": "X", "components": [{"type": "NoSuchComponent"}]}})"},
      {"Missing", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string relative = std::string("Levels/") + c.name + ".json";
    if (c.text) Write(relative, c.text);
    const std::filesystem::path file = root_ / relative;
    LoadErrors direct;
    EXPECT_FALSE(Template::LoadFile(file, direct));
    ASSERT_FALSE(direct.empty());

    TemplateReadAhead::Expect({std::string("Assets/Levels/") + c.name});
    LoadErrors ahead;
    EXPECT_FALSE(Template::LoadFile(file, ahead));
    EXPECT_EQ(ahead.Lines(), direct.Lines());
  }
}

TEST_F(ReadAheadTest, OnlyTheFilesExpectedLastAreKept) {
  Write("Levels/B.json", kLevel);
  TemplateReadAhead::Expect({"Assets/Levels/A", "Assets/Levels/B", "Assets/Levels/A"});
  EXPECT_EQ(TemplateReadAhead::pending(), 2u);
  TemplateReadAhead::Expect({"Assets/Levels/B", "../outside"});
  EXPECT_EQ(TemplateReadAhead::pending(), 1u);
  const size_t usedBefore = TemplateReadAhead::used();
  LoadErrors errors;
  ASSERT_TRUE(Template::LoadFile(level_, errors));
  EXPECT_EQ(TemplateReadAhead::used(), usedBefore);  // A was dropped, and read directly
  // Through the resource cache, as the game loads levels.
  EXPECT_TRUE(Resources::Load<Template>("Assets/Levels/B"));
  EXPECT_EQ(TemplateReadAhead::used(), usedBefore + 1);
  EXPECT_EQ(TemplateReadAhead::pending(), 0u);
}

}  // namespace
}  // namespace assets_test
