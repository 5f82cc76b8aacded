// The content generators whose files a bake finishes, run alone on a copy of
// the tree: each leaves every file under assets/ as it is (the shop generator
// used to strip the baked multiplier row, the level generator every level's
// track).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ContentGenerators, RunAloneLeaveTheBakedFilesAsTheyAre) {
  const fs::path source(PELLOMAR_SOURCE_DIR);
  const fs::path copy = fs::temp_directory_path() / ("generators_alone_" + std::to_string(getpid()));
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(source / "tools", copy / "tools", fs::copy_options::recursive);
  fs::copy(source / "assets", copy / "assets", fs::copy_options::recursive);
  for (const char* generator : {"tools/shop/make_shop_content.py", "tools/game/make_game_content.py"}) {
    const std::string command = "python3 '" + (copy / generator).string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << generator << " failed";
  }
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(source / "assets")) {
    if (!e.is_regular_file()) continue;
    const fs::path relative = fs::relative(e.path(), source / "assets");
    ++compared;
    EXPECT_TRUE(Contents(copy / "assets" / relative) == Contents(e.path()))
        << "assets/" << relative.generic_string() << " changed when a generator ran alone";
  }
  for (const auto& e : fs::recursive_directory_iterator(copy / "assets")) {
    if (e.is_regular_file()) {
      EXPECT_TRUE(fs::exists(source / "assets" / fs::relative(e.path(), copy / "assets"))) << "new file " << e.path();
    }
  }
  EXPECT_GT(compared, 100);
  fs::remove_all(copy);
}

}  // namespace
