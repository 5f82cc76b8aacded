// Single-asset files (materials, meshes, animation clips and controllers, the
// scene list) are read like templates: a broken one is refused with one line in the templates'
// form, naming the file, the place and what was expected; the game keeps what
// it holds; every shipped one loads.
#include "content_fixture.h"

#include "engine/animation/animation_loader.h"
#include "engine/animation/animator.h"
#include "engine/assets/scene_loader.h"
#include "engine/render/render_assets.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>

namespace assets_test {
namespace {

using ::testing::StartsWith;

// Chooses the parser that Refused() runs on a row's text, which lets one table and one test body
// cover every kind of single-asset file. A further kind needs an enumerator here, a case in
// Refused() and rows in the table.
enum class Kind { Material, Mesh, Clip, Controller, SceneList };

// One row of the table: a text with a single mistake in it and the one line the loader must answer
// with. The text is parsed from memory under the name "Bad.json", so each expected line starts
// with that name.
struct BrokenAsset {
  // Doubles as the test's name once the characters other than letters and digits are turned into
  // underscores. Two rows must therefore differ in more than punctuation, because GoogleTest
  // refuses duplicate names in a suite.
  const char* what;
  Kind kind;
  std::string text;
  std::string line;  // the expected line, or its start when it ends in "..."
};

// Test names in ctest's list say what the case is.
void PrintTo(const BrokenAsset& c, std::ostream* os) { *os << c.what; }

// A controller of one layer around the given states and transitions.
std::string Layer(const std::string& states, const std::string& transitions = "[]", const std::string& parameters = "[]") {
  // The three arguments are pasted in as raw JSON arrays, so a row can put its mistake in any of
  // them while the rest stays valid. The layer gets no name and no default state; messages about
  // it call it "Layer 0". Rows that need a name, a weight or a default state write out the whole
  // controller instead.
  return R"({"type": "AnimatorController", "parameters": )" + parameters + R"(, "layers": [{"states": )" + states +
         R"(, "transitions": )" + transitions + "}]}";
}
// The smallest valid list of states, for rows whose mistake lies in a transition or a parameter.
// Its clip is the file SetUp() writes, so it loads without adding a problem of its own.
const std::string kOneState = R"([{"name": "A", "clip": "Assets/Animations/Ok"}])";

// Serves two suites: the table below, which supplies a BrokenAsset per test, and the AssetFiles
// tests, which use the same fixture without a parameter. Nothing in SetUp() may call GetParam(),
// since GoogleTest aborts when a test without a parameter asks for one.
class BrokenAssetTest : public ContentTest, public ::testing::WithParamInterface<BrokenAsset> {
 protected:
  // The base fixture goes first, then the component and loader registrations, so that the types
  // are known before a test parses or loads anything.
  void SetUp() override {
    ContentTest::SetUp();
    RegisterRenderComponents();
    RegisterAnimationLoaders();
    // A valid one-second clip without curves, reached as "Assets/Animations/Ok". Controller rows
    // point at it so that a clip path is never the problem unless the row means it to be.
    Write("Animations/Ok.json", R"({"type": "AnimationClip", "length": 1})");
  }

  // Refused or not, and the problems.
  bool Refused(const BrokenAsset& c, LoadErrors& errors) {
    // There is no default label, so a compiler with switch warnings on can point out an enumerator
    // that has no case.
    switch (c.kind) {
      case Kind::Material:
        return ParseMaterial(c.text, "Bad.json", errors) == nullptr;
      case Kind::Mesh:
        return ParseMesh(c.text, "Bad.json", errors) == nullptr;
      case Kind::Clip:
        return ParseAnimationClip(c.text, "Bad.json", errors) == nullptr;
      case Kind::SceneList:
        // This parser returns a list and not a pointer, so an empty result is its refusal. A file
        // with no scenes is itself an error, which keeps an empty result from meaning success.
        return SceneLoader::ParseSceneList(c.text, "Bad.json", errors).empty();
      case Kind::Controller:
        // The controller parser does not find clips itself; it calls the function passed in for
        // each clip path and gives it a list for the reasons. Passing Resources::Load here means a
        // bad path produces the real loading error, which the "controller clip path to nothing"
        // row expects inside the controller's own line.
        return ParseAnimatorController(
                   c.text, "Bad.json",
                   [](const std::string& path, LoadErrors& why) -> std::shared_ptr<const AnimationClip> {
                     return Resources::Load<AnimationClip>(path, why);
                   },
                   errors) == nullptr;
    }
    // Reached only with a value outside the enum. Returning false makes the test fail instead of
    // counting the row as refused.
    return false;
  }
};

// Checks the result and the problems separately: the parser must hand back nothing and must also
// say why, in exactly one line. A mistake that sets off follow-up errors fails here even if the
// first line is right.
TEST_P(BrokenAssetTest, IsRefusedWithItsOneLine) {
  const BrokenAsset& c = GetParam();
  LoadErrors errors;
  EXPECT_TRUE(Refused(c, errors));
  // Has to be an ASSERT, because front() on an empty list is undefined behaviour.
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors.Lines());
  const std::string line = errors.Lines().front();
  // A trailing "..." means that only the start is compared, for lines whose tail is worded
  // elsewhere, such as by the JSON parser. "Bad.json: bad JSON: ..." loses its last three
  // characters and the line must begin with "Bad.json: bad JSON: ". Dots in the middle of a line,
  // as in "fields {...}, got [1]", are compared literally.
  if (c.line.ends_with("..."))
    EXPECT_THAT(line, StartsWith(c.line.substr(0, c.line.size() - 3)));
  else
    EXPECT_EQ(line, c.line);
}

// Each row holds one mistake, since the test accepts exactly one line. Columns in the JSON errors
// count from 1 and point past a text that stops early: the first material row has 15 characters
// and fails at column 16, the first scene list row has 12 and fails at column 13. List positions
// in a path count from 0, so index 3 in a mesh of three vertices is reported at triangles[2]. The
// lists of allowed names are part of the expected text, so adding a field to a format means
// updating its "unknown field" row.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenAssetTest,
    ::testing::Values(
        // --- materials ---
        BrokenAsset{"material bad JSON", Kind::Material, R"({"color": [1, 0)", "Bad.json: bad JSON: parse error at line 1, column 16: ..."},
        BrokenAsset{"material not an object", Kind::Material, "[1]", "Bad.json: expected the Material's fields {...}, got [1]"},
        BrokenAsset{"material unknown field", Kind::Material, R"({"colour": [1, 0, 0]})",
                    "Bad.json: Material.colour: unknown field (expected one of: shading, color, colors, transparent, texture)"},
        BrokenAsset{"material type mismatch", Kind::Material, R"({"transparent": "yes"})",
                    "Bad.json: Material.transparent: expected true or false, got \"yes\""},
        BrokenAsset{"material bad colour", Kind::Material, R"({"color": "#ff00zz"})",
                    "Bad.json: Material.color: expected a list of 4 numbers or a colour \"#RRGGBB[AA]\", got \"#ff00zz\""},
        BrokenAsset{"material colour by name", Kind::Material, R"({"color": "red"})",
                    "Bad.json: Material.color: expected a list of 4 numbers or a colour \"#RRGGBB[AA]\", got \"red\""},
        BrokenAsset{"material colour of the wrong length", Kind::Material, R"({"color": [1, 0]})",
                    "Bad.json: Material.color: expected a list of 4 numbers or a colour \"#RRGGBB[AA]\", got [1,0]"},
        BrokenAsset{"material bad shading", Kind::Material, R"({"shading": "Shiny"})",
                    "Bad.json: Material.shading: expected one of Lit, Unlit, got \"Shiny\""},
        BrokenAsset{"material unknown named colour", Kind::Material, R"({"colors": {"_SkyTpo": "#ffffff"}})",
                    "Bad.json: Material.colors._SkyTpo: unknown field (expected one of: _BaseColor, _SkyTop, _SkyBottom)"},
        BrokenAsset{"material texture path to nothing", Kind::Material, R"({"texture": "Assets/Textures/Missing"})",
                    "Bad.json: Material.texture: cannot load texture 'Assets/Textures/Missing': ..."},
        BrokenAsset{"material texture path outside the assets", Kind::Material, R"({"texture": "Assets/../x"})",
                    "Bad.json: Material.texture: cannot load texture 'Assets/../x': Assets/../x: expected a texture path inside Assets/"},
        // --- meshes ---
        BrokenAsset{"mesh unknown primitive", Kind::Mesh, R"({"primitive": "Torus"})",
                    "Bad.json: Mesh.primitive: expected one of Box, Sphere, Capsule, Cylinder, Plane, Quad, got \"Torus\""},
        BrokenAsset{"mesh index past the end", Kind::Mesh, R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 3]})",
                    "Bad.json: Mesh.triangles[2]: expected a vertex index below 3, got 3 (past the last vertex)"},
        BrokenAsset{"mesh odd triangle list", Kind::Mesh, R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1]})",
                    "Bad.json: Mesh.triangles: expected three indices per triangle, got 2 indices"},
        BrokenAsset{"mesh negative index", Kind::Mesh, R"({"vertices": [[0,0,0]], "triangles": [0, 0, -1]})",
                    "Bad.json: Mesh.triangles[2]: expected a whole number from 0 to 4294967295, got -1"},
        // --- animation clips ---
        BrokenAsset{"clip bad JSON", Kind::Clip, R"({"type": "AnimationClip", "curves": [)", "Bad.json: bad JSON: ..."},
        BrokenAsset{"clip of another type", Kind::Clip, R"({"type": "AnimatorController"})",
                    "Bad.json: AnimationClip.type: expected \"AnimationClip\", got \"AnimatorController\""},
        BrokenAsset{"clip without a type", Kind::Clip, R"({"loop": true})",
                    "Bad.json: AnimationClip.type: expected \"AnimationClip\" (the file's kind), got nothing"},
        BrokenAsset{"clip unknown field", Kind::Clip, R"({"type": "AnimationClip", "looping": true})",
                    "Bad.json: AnimationClip.looping: unknown field (expected one of: loop, length, curves, events)"},
        BrokenAsset{"clip type mismatch", Kind::Clip, R"({"type": "AnimationClip", "loop": 1})",
                    "Bad.json: AnimationClip.loop: expected true or false, got 1"},
        BrokenAsset{"clip rotation key of three numbers", Kind::Clip,
                    R"({"type": "AnimationClip", "curves": [{"path": "Hips", "rotation": [[0, 1, 2]]}]})",
                    "Bad.json: AnimationClip.curves[0].rotation[0]: expected [time, x, y, z] in Euler degrees or [time, x, y, z, w] as a quaternion, got [0.0,1.0,2.0]"},
        BrokenAsset{"clip zero quaternion", Kind::Clip,
                    R"({"type": "AnimationClip", "curves": [{"path": "Hips", "rotation": [[0, 0, 0, 0, 0]]}]})",
                    "Bad.json: AnimationClip.curves[0].rotation[0]: expected a quaternion that is not zero, got [0.0,0.0,0.0,0.0,0.0]"},
        BrokenAsset{"clip text in a position key", Kind::Clip,
                    R"({"type": "AnimationClip", "curves": [{"path": "Hips", "position": [[0, 1, "up", 0]]}]})",
                    "Bad.json: AnimationClip.curves[0].position[0][2]: expected a number, got \"up\""},
        BrokenAsset{"clip position key of three numbers", Kind::Clip,
                    R"({"type": "AnimationClip", "curves": [{"path": "Hips", "position": [[0, 1, 2]]}]})",
                    "Bad.json: AnimationClip.curves[0].position[0]: expected a list of 4, got 3 entries"},
        BrokenAsset{"clip key before the start", Kind::Clip,
                    R"({"type": "AnimationClip", "curves": [{"path": "Hips", "position": [[0, 0, 0, 0], [-1, 0, 0, 0]]}]})",
                    "Bad.json: AnimationClip.curves[0].position[1]: expected a key time of 0 or more, got -1.0"},
        BrokenAsset{"clip repeated bone path", Kind::Clip, R"({"type": "AnimationClip", "curves": [{"path": "A"}, {"path": "A"}]})",
                    "Bad.json: AnimationClip.curves[1].path: expected a bone path not used before (curves[0] has it), got \"A\""},
        BrokenAsset{"clip event without a function", Kind::Clip, R"({"type": "AnimationClip", "events": [{"time": 0.5}]})",
                    "Bad.json: AnimationClip.events[0].function: expected the name of a method to call, got nothing"},
        BrokenAsset{"clip event without a time", Kind::Clip, R"({"type": "AnimationClip", "events": [{"function": "F"}]})",
                    "Bad.json: AnimationClip.events[0]: expected a \"time\" in seconds, got nothing"},
        BrokenAsset{"clip event before the start", Kind::Clip,
                    R"({"type": "AnimationClip", "events": [{"time": -1, "function": "F"}]})",
                    "Bad.json: AnimationClip.events[0].time: expected a time of 0 or more seconds, got -1.0"},
        BrokenAsset{"clip event argument of no kind", Kind::Clip,
                    R"({"type": "AnimationClip", "events": [{"time": 0, "function": "F", "argument": [1]}]})",
                    "Bad.json: AnimationClip.events[0].argument: expected a whole number, a number, true or false, a text or null, got [1]"},
        BrokenAsset{"clip negative length", Kind::Clip, R"({"type": "AnimationClip", "length": -2})",
                    "Bad.json: AnimationClip.length: expected a length of 0 or more seconds, got -2.0"},
        // --- animation controllers ---
        BrokenAsset{"controller bad JSON", Kind::Controller, R"({"type": "AnimatorController",)", "Bad.json: bad JSON: ..."},
        BrokenAsset{"controller without layers", Kind::Controller, R"({"type": "AnimatorController", "layers": []})",
                    "Bad.json: AnimatorController.layers: expected at least one layer, got none"},
        BrokenAsset{"controller unknown field in a state", Kind::Controller, Layer(R"([{"name": "A", "clips": "x"}])"),
                    "Bad.json: AnimatorController.layers[0].states[0].clips: unknown field (expected one of: name, clip, blendParameter, blend, speed, speedParameter)"},
        BrokenAsset{"controller type mismatch", Kind::Controller, Layer(R"([{"name": "A", "clip": "Assets/Animations/Ok", "speed": "fast"}])"),
                    "Bad.json: AnimatorController.layers[0].states[0].speed: expected a number, got \"fast\""},
        BrokenAsset{"controller clip path to nothing", Kind::Controller, Layer(R"([{"name": "A", "clip": "Assets/Animations/Missing"}])"),
                    "Bad.json: AnimatorController.layers[0].states[0].clip: cannot load animation clip 'Assets/Animations/Missing': ..."},
        BrokenAsset{"controller state with a clip and a blend", Kind::Controller, Layer(R"([{"name": "A", "clip": "Assets/Animations/Ok", "blend": [{"clip": "Assets/Animations/Ok", "threshold": 0}]}])"),
                    "Bad.json: AnimatorController.layers[0].states[0]: expected either a \"clip\" or a \"blend\" of clips"},
        BrokenAsset{"controller state playing nothing", Kind::Controller, Layer(R"([{"name": "A"}])"),
                    "Bad.json: AnimatorController.layers[0].states[0]: expected either a \"clip\" or a \"blend\" of clips"},
        BrokenAsset{"controller state without a name", Kind::Controller, Layer(R"([{"clip": "Assets/Animations/Ok"}])"),
                    "Bad.json: AnimatorController.layers[0].states[0]: expected a \"name\", got nothing"},
        BrokenAsset{"controller repeated state", Kind::Controller,
                    Layer(R"([{"name": "A", "clip": "Assets/Animations/Ok"}, {"name": "A", "clip": "Assets/Animations/Ok"}])"),
                    "Bad.json: AnimatorController.layers[0].states[1].name: expected a state name not used before in this layer, got \"A\""},
        BrokenAsset{"controller transition to a missing state", Kind::Controller, Layer(kOneState, R"([{"from": "A", "to": "B", "exitTime": 1}])"),
                    "Bad.json: AnimatorController.layers[0].transitions[0].to: expected a state of layer \"Layer 0\", got \"B\""},
        BrokenAsset{"controller default state missing", Kind::Controller,
                    R"({"type": "AnimatorController", "layers": [{"name": "Base", "defaultState": "Run", "states": )" + kOneState + "}]}",
                    "Bad.json: AnimatorController.layers[0].defaultState: expected a state of layer \"Base\", got \"Run\""},
        BrokenAsset{"controller condition on an undeclared parameter", Kind::Controller,
                    Layer(kOneState, R"([{"from": "*", "to": "A", "conditions": [{"parameter": "Nope"}]}])"),
                    "Bad.json: AnimatorController.layers[0].transitions[0].conditions[0].parameter: expected a declared parameter, got \"Nope\""},
        BrokenAsset{"controller transition that would fire every frame", Kind::Controller, Layer(kOneState, R"([{"from": "A", "to": "A"}])"),
                    "Bad.json: AnimatorController.layers[0].transitions[0]: expected conditions or an \"exitTime\" (else it would fire every frame)"},
        BrokenAsset{"controller negative duration", Kind::Controller, Layer(kOneState, R"([{"from": "A", "to": "A", "exitTime": 1, "duration": -1}])"),
                    "Bad.json: AnimatorController.layers[0].transitions[0].duration: expected a duration of 0 or more seconds, got -1.0"},
        BrokenAsset{"controller blend by a bool", Kind::Controller,
                    Layer(R"([{"name": "A", "blendParameter": "M", "blend": [{"clip": "Assets/Animations/Ok", "threshold": 0}]}])", "[]",
                          R"([{"name": "M", "type": "bool"}])"),
                    "Bad.json: AnimatorController.layers[0].states[0].blendParameter: expected a float parameter, got \"M\" (a bool)"},
        BrokenAsset{"controller blend motion without a threshold", Kind::Controller,
                    Layer(R"([{"name": "A", "blendParameter": "F", "blend": [{"clip": "Assets/Animations/Ok"}]}])", "[]",
                          R"([{"name": "F", "type": "float"}])"),
                    "Bad.json: AnimatorController.layers[0].states[0].blend[0]: expected a \"clip\" and a \"threshold\""},
        BrokenAsset{"controller trigger tested by comparison", Kind::Controller,
                    Layer(kOneState, R"([{"from": "*", "to": "A", "conditions": [{"parameter": "T", "mode": "greater"}]}])",
                          R"([{"name": "T", "type": "trigger"}])"),
                    "Bad.json: AnimatorController.layers[0].transitions[0].conditions[0].mode: expected \"if\" for trigger 'T', got \"greater\""},
        BrokenAsset{"controller float tested for equality", Kind::Controller,
                    Layer(kOneState, R"([{"from": "*", "to": "A", "conditions": [{"parameter": "S", "mode": "equals"}]}])",
                          R"([{"name": "S", "type": "float"}])"),
                    "Bad.json: AnimatorController.layers[0].transitions[0].conditions[0].mode: expected \"greater\" or \"less\" for float 'S', got \"equals\""},
        BrokenAsset{"controller unknown condition mode", Kind::Controller,
                    Layer(kOneState, R"([{"from": "*", "to": "A", "conditions": [{"parameter": "S", "mode": "above"}]}])",
                          R"([{"name": "S", "type": "float"}])"),
                    "Bad.json: AnimatorController.layers[0].transitions[0].conditions[0].mode: expected one of if, ifNot, greater, less, equals, notEqual, got \"above\""},
        BrokenAsset{"controller unknown parameter type", Kind::Controller, Layer(kOneState, "[]", R"([{"name": "S", "type": "colour"}])"),
                    "Bad.json: AnimatorController.parameters[0].type: expected one of bool, float, int, trigger, got \"colour\""},
        BrokenAsset{"controller parameter without a type", Kind::Controller, Layer(kOneState, "[]", R"([{"name": "S"}])"),
                    "Bad.json: AnimatorController.parameters[0]: expected a \"name\" and a \"type\" (bool, float, int or trigger)"},
        BrokenAsset{"controller repeated parameter", Kind::Controller,
                    Layer(kOneState, "[]", R"([{"name": "M", "type": "bool"}, {"name": "M", "type": "float"}])"),
                    "Bad.json: AnimatorController.parameters[1].name: expected a name not declared before, got \"M\""},
        BrokenAsset{"controller default of the wrong kind", Kind::Controller,
                    Layer(kOneState, "[]", R"([{"name": "S", "type": "float", "default": true}])"),
                    "Bad.json: AnimatorController.parameters[0].default: expected a number, got true"},
        BrokenAsset{"controller layer weight above 1", Kind::Controller,
                    R"({"type": "AnimatorController", "layers": [{"weight": 2, "states": )" + kOneState + "}]}",
                    "Bad.json: AnimatorController.layers[0].weight: expected a weight from 0 to 1, got 2.0"},
        // --- the scene list ---
        BrokenAsset{"scene list bad JSON", Kind::SceneList, R"({"scenes": [)", "Bad.json: bad JSON: parse error at line 1, column 13: ..."},
        BrokenAsset{"scene list unknown field", Kind::SceneList, R"({"scenes": ["Assets/Scenes/Main"], "first": 0})",
                    "Bad.json: SceneList.first: unknown field (expected one of: scenes)"},
        BrokenAsset{"scene list entry not a path", Kind::SceneList, R"({"scenes": [3]})",
                    "Bad.json: SceneList.scenes[0]: expected a text in quotes, got 3"},
        BrokenAsset{"scene list empty", Kind::SceneList, R"({"scenes": []})",
                    "Bad.json: SceneList.scenes: expected at least one scene's resource path, got none"}),
    [](const ::testing::TestParamInfo<BrokenAsset>& param) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "material bad
      // JSON" becomes "material_bad_JSON".
      std::string n;
      // The cast is needed because isalnum() is undefined for negative values, which a plain char
      // can hold.
      for (char ch : std::string(param.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

using AssetFiles = BrokenAssetTest;

// The counterpart to the table: valid files of four kinds, checked for the values they give and
// for the defaults that fill in what they leave out. The same error list goes through every parse
// and must still be empty at the end.
TEST_F(AssetFiles, WhatTheFilesSayIsWhatLoads) {
  LoadErrors errors;
  auto m = ParseMaterial(R"({"shading": "Unlit", "color": "#ff000080", "transparent": true,
                             "colors": {"_SkyTop": [0, 0, 1], "_SkyBottom": "#00FF00"}})",
                         "m.json", errors);
  ASSERT_TRUE(m) << ::testing::PrintToString(errors.Lines());
  EXPECT_EQ(m->shading, Material::Shading::Unlit);
  EXPECT_TRUE(m->transparent);
  // Two hex digits make one channel: ff is 255, giving 1, and the last pair, 80, is 128, giving an
  // alpha of 128/255, about 0.502.
  EXPECT_EQ(m->color(), Vec4(1, 0, 0, 128.0f / 255.0f));
  // A list of three numbers is accepted for a colour and gets an alpha of 1, as does the six-digit
  // form on the next line.
  EXPECT_EQ(m->GetColor(Material::kSkyTop), Vec4(0, 0, 1, 1));
  EXPECT_EQ(m->GetColor(Material::kSkyBottom), Vec4(0, 1, 0, 1));
  // Every material field is optional, so an empty object is a valid file and not an error.
  auto plain = ParseMaterial("{}", "m.json", errors);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->HasProperty(Material::kSkyTop)) << "a sky colour the file leaves out stays unset";

  auto tri = ParseMesh(R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0, 1, 2]})", "t.json", errors);
  ASSERT_TRUE(tri) << ::testing::PrintToString(errors.Lines());
  EXPECT_EQ(tri->indices.size(), 3u);
  EXPECT_EQ(tri->normals, std::vector<Vec3>(3, Vec3(0, 1, 0))) << "normals default to up";
  // This compares pointers, not contents: naming a primitive must give the same shared mesh that
  // Mesh::Primitive() returns, so a loader that built an equal copy would fail.
  EXPECT_EQ(ParseMesh(R"({"primitive": "Box"})", "b.json", errors), Mesh::Primitive(PrimitiveType::Box));

  // The number of entries decides how a rotation key is read. After the time, three numbers are
  // Euler degrees and four are a quaternion in the order x, y, z, w, so both forms can stand in
  // one curve.
  auto clip = ParseAnimationClip(R"({"type": "AnimationClip", "loop": true, "curves": [
      {"path": "Hips", "position": [[0, 0, 1, 0], [0.5, 0, 2, 0]], "rotation": [[0, 0, 90, 0], [0.5, 0, 0, 0, 2]]}],
      "events": [{"time": 0.25, "function": "Step", "argument": 3}, {"time": 0.3, "function": "Say", "argument": "hi"}]})",
                                 "c.json", errors);
  ASSERT_TRUE(clip) << ::testing::PrintToString(errors.Lines());
  EXPECT_TRUE(clip->loop);
  // The file gives no length, so it comes from the last key, at 0.5 s.
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  ASSERT_EQ(clip->curves.size(), 1u);
  EXPECT_EQ(clip->curves[0].position[1].value, Vec3(0, 2, 0));
  EXPECT_EQ(clip->curves[0].rotation[0].value, Euler(0, 90, 0));
  // The file's 0, 0, 0, 2 has w last, while Quat takes w first. Scaled to unit length it becomes w
  // = 1 with the rest zero.
  EXPECT_EQ(clip->curves[0].rotation[1].value, Quat(1, 0, 0, 0)) << "a quaternion key is normalised";
  ASSERT_EQ(clip->events.size(), 2u);
  // std::get throws if the variant holds another type, so this also checks that a whole number in
  // the file is kept as an int and not as a float.
  EXPECT_EQ(std::get<int>(clip->events[0].argument), 3);
  EXPECT_EQ(std::get<std::string>(clip->events[1].argument), "hi");

  // The conditions leave out their mode and the transitions their duration, to bring out the
  // defaults checked below. The parameters are S, T and N in that order, and their positions 0, 1
  // and 2 matter because states refer to them by index.
  auto ctrl = ParseAnimatorController(
      Layer(R"([{"name": "A", "clip": "Assets/Animations/Ok"}, {"name": "B", "clip": "Assets/Animations/Ok", "speedParameter": "S"}])",
            R"([{"from": "A", "to": "B", "conditions": [{"parameter": "S", "value": 0.5}]}, {"from": "*", "to": "A", "conditions": [{"parameter": "T"}]}])",
            R"([{"name": "S", "type": "float", "default": 1.5}, {"name": "T", "type": "trigger"}, {"name": "N", "type": "int", "default": 4}])"),
      "k.json",
      [](const std::string& path, LoadErrors& why) -> std::shared_ptr<const AnimationClip> {
        return Resources::Load<AnimationClip>(path, why);
      },
      errors);
  ASSERT_TRUE(ctrl) << ::testing::PrintToString(errors.Lines());
  EXPECT_FLOAT_EQ(ctrl->parameters[0].defaultFloat, 1.5f);
  // Each parameter type has a default field of its own, so an int's value is read from defaultInt
  // and a float's from defaultFloat.
  EXPECT_EQ(ctrl->parameters[2].defaultInt, 4);
  const AnimatorLayer& layer = ctrl->layers[0];
  // A layer without a name is called after its position, which is also the name used in error
  // lines about its states.
  EXPECT_EQ(layer.name, "Layer 0");
  EXPECT_FLOAT_EQ(layer.defaultWeight, 1.0f) << "the first layer is the base";
  // The name "S" is resolved while loading and stored as an index into the controller's
  // parameters, here 0. Reordering the parameters in the text above changes this number.
  EXPECT_EQ(layer.states[1].speedParameter, 0);
  ASSERT_EQ(layer.transitions.size(), 2u);
  // The default mode depends on the parameter's type. S is a float and gets Greater, so this
  // condition reads "S above 0.5"; T is a trigger and gets If.
  EXPECT_EQ(layer.transitions[0].conditions[0].mode, ConditionMode::Greater) << "numbers compare by default";
  EXPECT_FLOAT_EQ(layer.transitions[0].duration, 0.1f);
  // A transition may go without an exit time only because it has conditions. With neither it is
  // refused, as one of the table's rows checks.
  EXPECT_FALSE(layer.transitions[0].hasExitTime);
  // The "*" in the file is turned into a marker value and is not looked up as a state name.
  EXPECT_EQ(layer.transitions[1].from, AnimatorTransition::kAnyState);
  EXPECT_EQ(layer.transitions[1].conditions[0].mode, ConditionMode::If) << "triggers test 'if' by default";
  // Equal pointers show that the controller took its clip from the shared cache. The controller
  // still holds that clip, so this second load finds it there.
  EXPECT_EQ(layer.states[0].clip, Resources::Load<AnimationClip>("Assets/Animations/Ok")) << "clips are shared by path";
  // None of the parses above may have left a line behind, even one that returned an asset.
  EXPECT_TRUE(errors.empty());
}

// Runs the life of a cached asset for three kinds: load a good file, break it on disk, load again
// while the first is held, then let go and load once more. The cache gives back an asset for as
// long as somebody holds it and turns to the file only after that.
TEST_F(AssetFiles, ABrokenFileLeavesWhatTheGameHolds) {
  // The asset type is carried as a value, so one loop can use the untyped Resources::Load() for
  // all three kinds.
  struct Case {
    const char* file;
    std::string good;
    std::string bad;
    AssetType type;
  };
  // The bad texts are well-formed JSON that breaks a rule of the format, so each is refused by the
  // asset's own loader and not by the JSON parser.
  const Case cases[] = {
      {"Materials/M.json", R"({"color": "#ff0000"})", R"({"color": "red"})", AssetTypeOf<Material>()},
      {"Animations/C.json", R"({"type": "AnimationClip", "length": 2})", R"({"type": "AnimationClip", "length": -2})",
       AssetTypeOf<AnimationClip>()},
      {"Animations/K.json", Layer(kOneState), Layer(R"([{"name": "A"}])"), AssetTypeOf<AnimatorController>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = std::string("Assets/") + c.file;
    // Resource paths carry no extension, and ".json" is five characters: "Assets/Materials/M.json"
    // becomes "Assets/Materials/M". A file with another extension in the table would be cut in the
    // wrong place.
    path.resize(path.size() - 5);  // no ".json"
    Write(c.file, c.good);
    // One list serves all three loads. The single error expected at the end therefore also shows
    // that the good load and the load from the cache added none.
    LoadErrors errors;
    auto good = Resources::Load(c.type, path, errors);
    ASSERT_TRUE(good) << ::testing::PrintToString(errors.Lines());
    Write(c.file, c.bad);
    EXPECT_EQ(Resources::Load(c.type, path, errors), good) << "still held, so still the good one";
    // Drops the last reference, which is what makes the next load read the broken file. Keeping
    // another copy of the pointer in this loop would make that load succeed.
    good.reset();
    EXPECT_EQ(Resources::Load(c.type, path, errors), nullptr);
    EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors.Lines());
    // A failed load must leave no entry behind, or later callers would be told that the asset is
    // there.
    EXPECT_FALSE(Resources::IsLoaded(c.type, path));
  }
}

// Loads the real asset folder from the source tree instead of files written by the test, so a
// mistake in any shipped file of these kinds shows up here with its error line.
TEST_F(AssetFiles, EveryShippedMaterialMeshClipAndControllerLoads) {
  const std::filesystem::path shipped = std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets";
  // This has to come before the loops, because paths like "Assets/Materials/..." are looked up
  // under the current root, and the fixture's own folder holds only what the tests write.
  Resources::SetRoot(shipped);
  // These folders hold a single kind of asset each, so the folder decides the type. Animations is
  // missing because it mixes clips with the Controllers folder, and gets a loop of its own.
  const std::pair<const char*, AssetType> folders[] = {{"Materials", AssetTypeOf<Material>()},
                                                       {"Meshes", AssetTypeOf<Mesh>()},
                                                       {"Animations/Controllers", AssetTypeOf<AnimatorController>()}};
  size_t loaded = 0;
  for (const auto& [folder, type] : folders)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped / folder)) {
      if (entry.path().extension() != ".json") continue;
      // A fresh list for each file keeps a failure message to the problems of that file.
      LoadErrors errors;
      EXPECT_TRUE(Resources::Load(type, Resources::ResourcePathOf(entry.path()), errors))
          << ::testing::PrintToString(errors.Lines());
      ++loaded;
    }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped / "Animations")) {
    // Only the immediate parent folder is compared, so controllers have to lie directly in a
    // folder named Controllers. One placed in a subfolder of it would be loaded as a clip and
    // refused for its type.
    if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "Controllers") continue;
    LoadErrors errors;
    EXPECT_TRUE(Resources::Load<AnimationClip>(Resources::ResourcePathOf(entry.path()), errors))
        << ::testing::PrintToString(errors.Lines());
    ++loaded;
  }
  // Both loops pass without checking anything if they find no files, so the total guards against a
  // folder that has been emptied or files that have moved. Removing many shipped assets means
  // lowering this number.
  EXPECT_GT(loaded, 80u);
  // A shipped glass is see-through: its alpha came from "#9fd8ff80".
  auto glass = Resources::Load<Material>("Assets/Materials/Game/Glass");
  ASSERT_TRUE(glass);
  EXPECT_TRUE(glass->transparent);
  EXPECT_FLOAT_EQ(glass->color().a, 128.0f / 255.0f);
}

}  // namespace
}  // namespace assets_test
