// Feeds arbitrary bytes to the single-asset readers (material, mesh, clip,
// controller, scene list). Nothing may crash, and what loads must hold
// together: a controller passes its own Validate, a clip's keys are finite and
// in time order.
#include "engine/animation/animation_loader.h"
#include "engine/assets/assets_module.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/log/log.h"
#include "engine/render/render_assets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

void SetUpOnce() {
  engine::RegisterAssetLoaders();
  engine::RegisterRenderComponents();
  engine::RegisterAnimationLoaders();
  // A small asset folder, so clip paths can resolve or fail.
  const auto root = std::filesystem::temp_directory_path() / "pellomar_fuzz_asset_files";
  std::filesystem::create_directories(root / "Animations");
  std::ofstream(root / "Animations/Idle.json") << R"({"type": "AnimationClip", "loop": true, "length": 1})";
  engine::Resources::SetRoot(root);
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (SetUpOnce(), true);
  (void)ready;
  engine::log::SetConsoleLevel(engine::log::Level::Error);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::LoadErrors errors;
  engine::ParseMaterial(text, "fuzz.json", errors);
  engine::ParseMesh(text, "fuzz.json", errors);
  engine::SceneLoader::ParseSceneList(text, "fuzz.json", errors);
  if (auto clip = engine::ParseAnimationClip(text, "fuzz.json", errors))
    for (const auto& curve : clip->curves)
      for (size_t i = 0; i < curve.position.size(); ++i)
        if (!std::isfinite(curve.position[i].time) || (i > 0 && curve.position[i].time < curve.position[i - 1].time))
          Fail("a loaded clip has keys out of order or not finite");
  const engine::ClipResolver clips = [](const std::string& path, engine::LoadErrors& why) {
    return std::shared_ptr<const engine::AnimationClip>(engine::Resources::Load<engine::AnimationClip>(path, why));
  };
  if (auto ctrl = engine::ParseAnimatorController(text, "fuzz.json", clips, errors))
    if (!ctrl->Validate().empty()) Fail("a loaded controller does not hold together");
  return 0;
}
