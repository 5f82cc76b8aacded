// The list in docs/content_format.md of who writes each file under assets/:
// a file no row names has no known writer, and a row that names no file is
// stale.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The globs in the first cell of each row of the list's table.
std::vector<std::string> ListedGlobs() {
  std::ifstream in(std::string(PELLOMAR_SOURCE_DIR) + "/docs/content_format.md");
  std::vector<std::string> globs;
  bool inSection = false;
  const std::regex quoted("`([^`]+)`");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Generated and hand-written files";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (std::sregex_iterator m(cell.begin(), cell.end(), quoted), end; m != end; ++m) globs.push_back((*m)[1]);
  }
  return globs;
}

std::vector<std::string> FilesUnderAssets() {
  const fs::path root = fs::path(PELLOMAR_SOURCE_DIR) / "assets";
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).generic_string());
  return files;
}

bool Matches(const std::string& glob, const std::string& file) {
  return fnmatch(glob.c_str(), file.c_str(), FNM_PATHNAME) == 0;
}

TEST(GeneratedFilesList, NamesAWriterForEveryFileUnderAssets) {
  const auto globs = ListedGlobs();
  ASSERT_GT(globs.size(), 10u) << "the list's table was not found in docs/content_format.md";
  for (const auto& file : FilesUnderAssets()) {
    bool listed = false;
    for (const auto& g : globs) listed = listed || Matches(g, file);
    EXPECT_TRUE(listed) << "assets/" << file
                        << " is in no row of docs/content_format.md's list of generated and hand-written files";
  }
}

TEST(GeneratedFilesList, EveryRowNamesAFile) {
  const auto files = FilesUnderAssets();
  for (const auto& g : ListedGlobs()) {
    bool used = false;
    for (const auto& f : files) used = used || Matches(g, f);
    EXPECT_TRUE(used) << "`" << g << "` in docs/content_format.md names no file under assets/";
  }
}

}  // namespace
