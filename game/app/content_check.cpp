/*
 * Supplies the callbacks that content validation runs on templates and settings files. The
 * template callback walks the transform tree below each root, and a GameplayManager met on the way
 * has its tutorial, zone and other level records resolved to files and loaded. The settings
 * callback reads ad_units.json alone. Nothing is kept between calls: findings go into the
 * LoadErrors passed down the whole way, and checking carries on after a bad record.
 */
#include "game/app/content_check.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/gameplay/gameplay_manager.h"
#include "services/ad_units.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

namespace game {
namespace {

// A record that names its level by folder and name: the file must be there, under the assets, and load.
template <class Record>
void CheckRecord(const Record& record, const char* folder, const std::string& place, const engine::Template& owner,
                 engine::LoadErrors& errors) {
  if (record.level || record.refName.empty()) return;  // a reference field, checked as it was read
  // Folder and name are joined as they are, so the folder constant has to bring its own trailing
  // separator.
  const std::string path = std::string(folder) + record.refName;
  const std::filesystem::path file = engine::Resources::FileFor(path, ".json");
  if (file.empty()) {
    errors.Add(owner.fileName(), place, fmt::format("names level '{}', which is outside the assets", record.refName));
    return;
  }
  if (!std::filesystem::exists(file)) {
    errors.Add(owner.fileName(), place, fmt::format("names level '{}', but there is no file '{}'", record.refName,
                                                    file.string()));
    return;
  }
  // A list of its own, so that empty() speaks for this level alone: in the shared list, an error
  // from an earlier record would hide a load that failed without giving a reason.
  engine::LoadErrors levelErrors;
  if (!engine::Resources::Load<engine::Template>(path, levelErrors) && levelErrors.empty())
    levelErrors.Add(file.string(), "", "did not load");
  errors.Append(levelErrors);
}

void CheckLevelRecords(const GameplayManager& manager, const engine::Template& owner, engine::LoadErrors& errors) {
  for (size_t i = 0; i < manager.tutorialLevels.size(); ++i)
    CheckRecord(manager.tutorialLevels[i], GameplayManager::kTutorialLevelFolder,
                fmt::format("GameplayManager.tutorialLevels[{}]", i), owner, errors);
  for (size_t z = 0; z < manager.zones.size(); ++z)
    for (size_t i = 0; i < manager.zones[z].levels.size(); ++i)
      CheckRecord(manager.zones[z].levels[i], GameplayManager::kZoneLevelFolder,
                  fmt::format("GameplayManager.zones[{}].levels[{}]", z, i), owner, errors);
  for (size_t i = 0; i < manager.levelsCPI.size(); ++i)
    CheckRecord(manager.levelsCPI[i], GameplayManager::kOtherLevelFolder,
                fmt::format("GameplayManager.levelsCPI[{}]", i), owner, errors);
}

// Children are visited even below an object that has a manager, so a second one deeper in the tree
// is checked too.
void Walk(const engine::Transform& t, const engine::Template& owner, engine::LoadErrors& errors) {
  if (const auto* manager = t.gameObject().GetComponent<GameplayManager>()) CheckLevelRecords(*manager, owner, errors);
  for (size_t i = 0; i < t.childCount(); ++i) Walk(*t.GetChild(i), owner, errors);
}

}  // namespace

engine::ValidateHooks ContentCheckHooks() {
  engine::ValidateHooks hooks;
  hooks.checkTemplate = [](const engine::Template& t, engine::LoadErrors& errors) {
    for (engine::GameObject* root : t.roots()) Walk(root->transform(), t, errors);
  };
  hooks.checkSettings = [](const std::string& file, const std::string& text, engine::LoadErrors& errors) {
    if (std::filesystem::path(file).filename() != "ad_units.json") return false;
    std::vector<std::string> problems;
    services::ParseAdUnits(text, problems);
    for (const std::string& problem : problems) errors.Add(file, "", problem);
    // True says the file was recognised, not that it passed: with three problems found it still
    // returns true, after adding three errors.
    return true;
  };
  return hooks;
}

}  // namespace game
