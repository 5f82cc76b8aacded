/*
 * Gives each test its own asset root on disk and points Resources at it, so that paths starting
 * with Assets/ resolve to files the test wrote. SetUp registers loaders and components, makes the
 * folder and swaps the root; TearDown puts the former root back and then deletes the folder.
 */
#pragma once
// A temporary asset folder per test, with the loaders and test components
// registered.
#include "engine/assets/assets_module.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "test_components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace assets_test {

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAssetLoaders();
    RegisterTestComponents();
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("pellomar_assets_" + std::to_string(rd()));
    std::filesystem::create_directories(root_);
    // Saved before SetRoot, or TearDown would restore the temporary folder.
    previousRoot_ = Resources::Root();
    Resources::SetRoot(root_);
  }
  void TearDown() override {
    Resources::SetRoot(previousRoot_);
    std::error_code ec;
    // The error code overload doesn't throw, so a failed clean-up doesn't fail the test.
    std::filesystem::remove_all(root_, ec);
  }

  // Writes <root>/<relative> and returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& text) {
    const auto p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::shared_ptr<Template> Parse(const std::string& text, LoadErrors& errors) {
    return Template::Parse(text, "test.json", "Assets/Test", errors);
  }
  std::shared_ptr<Template> ParseOk(const std::string& text) {
    LoadErrors errors;
    auto t = Parse(text, errors);
    // Doesn't stop the test, and the result may be null, so callers check it.
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors.Lines());
    return t;
  }

  std::filesystem::path root_;
  std::filesystem::path previousRoot_;
};

}  // namespace assets_test
