#pragma once
// A test fixture on the shipped main scene in a portrait world of its own: a
// fresh game session before each test, and lookups of the scene's objects by
// path. The scene loads when the test says, so a test can prepare the save first.
#include "engine/ui/text.h"
#include "game/app/game_app.h"
#include "shipped_session.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace integration_test {

class ShippedSceneTest : public testing::Test {
 protected:
  explicit ShippedSceneTest(const char* folderPrefix) : folderPrefix_(folderPrefix) {}
  void SetUp() override { folder_ = OpenShippedSession(folderPrefix_); }
  void TearDown() override {
    driver_.world().time().SetTimeScale(1.0f);
    CloseShippedSession(driver_, folder_);
  }
  // Loads the shipped main scene over the save as the test has left it.
  void Load() {
    std::ostringstream err;
    ASSERT_TRUE(game::GameApp::LoadMainScene(driver_.world(), err)) << err.str();
    driver_.Step();
  }
  // An object by its path from a root, shown or not.
  engine::GameObject* At(const std::string& path) { return FindByPath(driver_.world(), path); }
  template <class T>
  T* On(const std::string& path) {
    engine::GameObject* go = At(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  std::string TextOf(const std::string& path) {
    auto* text = On<engine::Text>(path);
    return text ? text->text : "<no text at " + path + ">";
  }

  const char* folderPrefix_;
  std::filesystem::path folder_;
  engine::HeadlessDriver driver_{1, 540, 960};
};

}  // namespace integration_test
