// Renderer, UI and sound components read from content files, with their
// assets (materials, meshes, sprites, clips) loaded by resource path. Broken
// material and mesh files are in tests/assets/asset_file_test.cpp.
#include "engine/assets/assets_module.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace engine;

namespace {

// Points the resource root, which is shared state, at a temporary folder of small assets for the
// length of one test. The loaders and component types are registered before any template is
// parsed, because the template names its components by type and its assets by path.
class RenderContent : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAssetLoaders();
    RegisterRenderComponents();
    RegisterUiComponents();
    RegisterAudioComponents();
    std::random_device rd;
    // The random suffix keeps test processes running side by side from writing into, or deleting,
    // each other's folder.
    root_ = std::filesystem::temp_directory_path() / ("pellomar_render_" + std::to_string(rd()));
    // Has to be read before SetRoot replaces it, since TearDown puts this value back for the tests
    // that follow.
    previous_ = Resources::Root();
    Resources::SetRoot(root_);
    Write("Materials/Red.json", R"({"shading": "Unlit", "color": "#ff0000"})");
    Write("Meshes/Crate.json", R"({"primitive": "Box"})");
    // copy_file does not create folders. Audio exists by now only because Write makes it on each
    // call, so at least one Write has to come first.
    std::filesystem::copy_file(std::string(PELLOMAR_SOURCE_DIR) + "/assets/Audio/coin.wav", root_ / "Audio/coin.wav");
  }
  void TearDown() override {
    // The root is put back before the folder goes, so it never names a deleted folder. Passing an
    // error code keeps a failed removal from throwing out of TearDown.
    Resources::SetRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // rel is relative to the temporary root and includes the extension, while content names the same
  // file with an Assets/ prefix and no extension: Materials/Red.json is read as
  // Assets/Materials/Red.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((root_ / rel).parent_path());
    std::filesystem::create_directories(root_ / "Audio");
    std::ofstream(root_ / rel) << text;
  }
  std::filesystem::path root_, previous_;
};

}  // namespace

TEST_F(RenderContent, ATemplateWithRenderersUiAndSoundLoads) {
  // The button's onClick target 2 is the id of the Crate object in this same text, so renumbering
  // the objects means changing the target too. The fillAmount of 4 is out of range on purpose.
  const char* kText = R"({
    "format": 1,
    "root": {"id": 1, "name": "Level", "children": [
      {"id": 2, "name": "Crate", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Assets/Meshes/Crate", "materials": ["Assets/Materials/Red"]}}]},
      {"id": 3, "name": "Eye", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 45, "clearFlags": "SolidColor", "backgroundColor": "#000000"}}]},
      {"id": 4, "name": "Label", "components": [
        {"type": "TextMesh", "fields": {"text": "2X", "anchor": "LowerCenter", "characterSize": 0.5}}]},
      {"id": 5, "name": "Start", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [300, 80]}},
        {"type": "Image", "fields": {"color": "#00ff00", "type": "Filled", "fillMethod": "Radial360", "fillAmount": 4}},
        {"type": "Button", "fields": {"interactable": false, "onClick": [{"target": 2, "method": "SetActive", "argument": false}]}}]},
      {"id": 6, "name": "Sound", "components": [
        {"type": "AudioSource", "fields": {"clip": "Assets/Audio/coin", "volume": 0.5}}]}
    ]}
  })";
  LoadErrors errors;
  auto t = Template::Parse(kText, "level.json", "Assets/Level", errors);
  // A failed parse stops the test here with the collected errors printed, before t is used.
  ASSERT_TRUE(t) << ::testing::PrintToString(errors.Lines());
  World world;
  GameObject* level = t->Instantiate(world);
  auto* crate = level->transform().Find("Crate")->gameObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(crate && crate->mesh());
  // Crate.json names only a primitive, so the loaded mesh must be the very one that code gets by
  // asking for Box.
  EXPECT_EQ(crate->mesh(), Mesh::Primitive(PrimitiveType::Box));
  ASSERT_TRUE(crate->sharedMaterial());
  // The file's #ff0000 gives no alpha, and the colour reads back with alpha 1.
  EXPECT_EQ(crate->sharedMaterial()->color(), Vec4(1, 0, 0, 1));
  EXPECT_EQ(crate->sharedMaterial()->shading, Material::Shading::Unlit);
  auto* cam = level->transform().Find("Eye")->gameObject().GetComponent<Camera>();
  EXPECT_EQ(cam->fieldOfView, 45.0f);
  EXPECT_EQ(cam->clearFlags, Camera::ClearFlags::SolidColor);
  EXPECT_EQ(level->transform().Find("Label")->gameObject().GetComponent<TextMesh>()->anchor, TextAnchor::LowerCenter);
  GameObject& start = level->transform().Find("Start")->gameObject();
  EXPECT_EQ(start.GetComponent<RectTransform>()->sizeDelta(), Vec2(300, 80));
  EXPECT_EQ(start.GetComponent<Image>()->fillAmount(), 1.0f) << "an authored 4 is kept within 0..1";
  EXPECT_EQ(start.GetComponent<Image>()->fillMethod, Image::FillMethod::Radial360);
  Button* b = start.GetComponent<Button>();
  EXPECT_FALSE(b->interactable);
  // Checks only that the action was read. The button is never clicked, so the Crate stays active.
  EXPECT_EQ(b->onClick.actions.size(), 1u);
  // The template sets no target graphic, so the button has to take the Image on its own object.
  EXPECT_EQ(b->targetGraphic.get(), start.GetComponent<Image>());
  auto* sound = level->transform().Find("Sound")->gameObject().GetComponent<AudioSource>();
  // Asserted rather than expected, because the next line reads the clip's length through this
  // pointer.
  ASSERT_TRUE(sound->clip.asset);
  EXPECT_GT(sound->clip.asset->length(), 0.0f);
  // A copy shares the shared material.
  GameObject* again = t->Instantiate(world);
  // Both copies come from one parsed template and sit in the same world. Their renderers must hold
  // the same material object, so a change made to it through one crate shows on the other.
  EXPECT_EQ(again->transform().Find("Crate")->gameObject().GetComponent<MeshRenderer>()->sharedMaterial(),
            crate->sharedMaterial());
}
