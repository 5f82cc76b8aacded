// Feeds arbitrary bytes to the template loader. Whatever loads must also copy
// into a world, write back and load again from what was written.
#include "engine/assets/assets_module.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "engine/log/log.h"
#include "test_components.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

void SetUpOnce() {
  engine::RegisterAssetLoaders();
  assets_test::RegisterTestComponents();
  engine::log::SetConsoleLevel(engine::log::Level::Error);
  // A small asset folder, so resource references can resolve or fail.
  const auto root = std::filesystem::temp_directory_path() / "pellomar_fuzz_assets";
  std::filesystem::create_directories(root / "Prefabs");
  std::ofstream(root / "Prefabs/Coin.json") << R"({"root": {"id": 1, "name": "Coin", "components": [{"type": "Walker"}]}})";
  engine::Resources::SetRoot(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (SetUpOnce(), true);
  (void)ready;
  engine::log::SetConsoleLevel(engine::log::Level::Error);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::LoadErrors errors;
  auto t = engine::Template::Parse(text, "fuzz.json", "Assets/Fuzz", errors);
  if (!t) return 0;

  engine::World world;
  t->InstantiateAll(world);
  engine::TemplateWriter::Ids ids(t->ids().begin(), t->ids().end());
  std::vector<const engine::GameObject*> roots(t->roots().begin(), t->roots().end());
  const auto doc = t->isScene() ? engine::TemplateWriter::WriteScene(roots, t->settings(), ids)
                                : engine::TemplateWriter::WriteTemplate(*roots.front(), ids);
  engine::LoadErrors again;
  if (!engine::Template::Parse(engine::TemplateWriter::ToText(doc), "written.json", "Assets/Fuzz", again)) {
    for (const auto& l : again.Lines()) std::fprintf(stderr, "%s\n", l.c_str());
    std::abort();  // what the writer writes, the reader must take
  }
  return 0;
}
