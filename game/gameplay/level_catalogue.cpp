// The level catalogue: which tutorial or zone level is played, the level
// counters and their saving, the remote zone order, and placing a level's
// template under the map pivot.
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "services/services.h"

#include <algorithm>
#include <string>

namespace game {
namespace {

// Loads a record's template by folder and name when it is not held yet.
const engine::TemplateRef& LoadPrefab(engine::TemplateRef& level, const char* folder, const std::string& refName) {
  if (!level.asset && !refName.empty()) {
    std::string path = std::string(folder) + refName;
    level = engine::TemplateRef(path, engine::Resources::Load<engine::Template>(path));
  }
  return level;
}

}  // namespace

const engine::TemplateRef& GameplayManager::Zone::Level::GetLevelPrefab() {
  return LoadPrefab(level, kZoneLevelFolder, refName);
}
const engine::TemplateRef& GameplayManager::LevelTutorial::GetLevelPrefab() {
  return LoadPrefab(level, kTutorialLevelFolder, refName);
}
const engine::TemplateRef& GameplayManager::LevelCPI::GetLevelPrefab() {
  return LoadPrefab(level, kOtherLevelFolder, refName);
}

void GameplayManager::Zone::Level::VisitFields(engine::FieldVisitor& v) {
  v.Field("level", level);
  v.Field("refName", refName);
}
void GameplayManager::Zone::VisitFields(engine::FieldVisitor& v) {
  v.Field("name", name);
  v.Field("levels", levels);
}
void GameplayManager::LevelTutorial::VisitFields(engine::FieldVisitor& v) {
  v.Field("level", level);
  v.Field("refName", refName);
}
void GameplayManager::LevelCPI::VisitFields(engine::FieldVisitor& v) {
  v.Field("level", level);
  v.Field("refName", refName);
}

// --- tutorial switches and zone order ---

void GameplayManager::ReadTutorialSwitches() {
  const services::RemoteConfig& remote = services::Services::GetRemoteConfig();
  alternativeTutorial = remote.GetBool(alternativeTutorialRemote, alternativeTutorial);
  if (alternativeTutorial) {
    tutorial0 = false;
    tutorial1 = false;
  } else {
    tutorial0 = remote.GetBool(tutorial0Remote, true);
    tutorial1 = remote.GetBool(tutorial1Remote, true);
  }
  // The switches only count: with one on, the first tutorial level plays.
  tutorialLevelCount += (tutorial0 ? 1 : 0) + (tutorial1 ? 1 : 0);
}

void GameplayManager::SetRemoteZoneIndexes() {
  const int order = services::Services::GetRemoteConfig().GetInt(zonesRemote, defaultZoneIndexes);
  const std::string digits = std::to_string(order);
  for (size_t i = 0; i < zoneIndexesArray.size() && i < digits.size(); ++i) {
    const char c = digits[i];
    // A minus sign counts as −1; both it and 0 end up as zone 1, 8 and 9 as zone 7.
    const int value = c == '-' ? -1 : c - '0';
    zoneIndexesArray[i] = engine::Clamp(value, 1, kMaxZones);
  }
  if (zones.size() > zoneIndexesArray.size())
    engine::log::Warn("GameplayManager: {} zones authored but the zone order has room for {}; the rest never play",
                      zones.size(), zoneIndexesArray.size());
  const size_t zoneCount = std::min(zones.size(), zoneIndexesArray.size());
  for (size_t i = 0; i < zoneCount && i < zoneIndexesArray.size(); ++i)
    if (static_cast<size_t>(zoneIndexesArray[i]) > zoneCount)
      engine::log::Warn("GameplayManager: \"{}\" {} names zone {} but only {} are authored; block {} plays zone {}",
                        zonesRemote, order, zoneIndexesArray[i], zoneCount, i, i + 1);
}

int GameplayManager::ZoneIndexFor(int savedLevel) const {
  const int zoneCount = static_cast<int>(std::min<size_t>(zones.size(), zoneIndexesArray.size()));
  if (zoneCount <= 0) return 0;
  const int cycle = zonesLevelCount * zoneCount;
  // Non-negative even for a damaged save holding a negative level.
  const int inCycle = ((savedLevel % cycle) + cycle) % cycle;
  const int block = inCycle / zonesLevelCount;
  const int zone = zoneIndexesArray[static_cast<size_t>(block)];
  // A digit naming a zone that was never authored plays the block's own zone,
  // as the default order would.
  if (zone < 1 || zone > zoneCount) return block;
  return zone - 1;
}

int GameplayManager::GetZoneIndex() { return ZoneIndexFor(GetLevelSave()); }

int GameplayManager::GetNextZoneIndex() { return ZoneIndexFor(GetLevelSave() + zonesLevelCount); }

// --- counters ---

void GameplayManager::WriteLevelTexts() {
  SetUiText(currentLevelText.get(), std::to_string(level + 1));
  SetUiText(nextLevelText.get(), std::to_string(level + 2));
}

int GameplayManager::GetTutorialLevelSave() {
  tutorialLevel = SaveLoad::GetInt(tutorialLevelSaveName);
  return tutorialLevel;
}

void GameplayManager::SetTutorialLevelSave(int lvl) {
  tutorialLevel = lvl;
  SaveLoad::SetInt(tutorialLevelSaveName, tutorialLevel);
}

void GameplayManager::EvaluateTutorialLevelSave() {
  tutorialLevel += 1;
  SaveLoad::SetInt(tutorialLevelSaveName, tutorialLevel);
}

int GameplayManager::GetLevelSave() {
  level = SaveLoad::GetInt(levelSaveName);
  WriteLevelTexts();
  return level;
}

void GameplayManager::SetLevelSave(int lvl) {
  level = lvl;
  SaveLoad::SetInt(levelSaveName, level);
}

void GameplayManager::EvaluateLevelSave() {
  level += 1;
  WriteLevelTexts();
  SaveLoad::SetInt(levelSaveName, level);
}

int GameplayManager::GetTotalLevel() { return level + engine::Clamp(tutorialLevel, 0, tutorialLevelCount); }

int GameplayManager::GetTutorialLevelEvent() { return ~GetTutorialLevelSave(); }

// --- choosing and placing the level ---

void GameplayManager::EvaluateLevel(bool victory, bool loadMap) {
  if (victory) {
    if (GetTutorialLevelSave() < tutorialLevelCount)
      EvaluateTutorialLevelSave();
    else
      EvaluateLevelSave();
  }
  if (!loadMap) return;
  if (tutorialLevel < tutorialLevelCount) {
    if (engine::GameObject* panel = LevelProgressPanel.get(); panel && panel->activeSelf()) panel->SetActive(false);
    InstantiateTutorialMap(tutorialLevel);
    isInTutorialLevel_ = true;
  } else {
    if (engine::GameObject* panel = LevelProgressPanel.get(); panel && !panel->activeSelf()) panel->SetActive(true);
    // The alternative start plays the second tutorial level as normal level 2.
    if (alternativeTutorial && level == 1)
      InstantiateTutorialMap(1);
    else
      InstantiateMap(level);
    isInTutorialLevel_ = false;
  }
}

engine::GameObject* GameplayManager::CurrentLevel() const {
  engine::Transform* pivot = mapPivot.get();
  if (!pivot) return nullptr;
  for (engine::Transform* child : pivot->children())
    if (!child->gameObject().isDestroying()) return &child->gameObject();
  return nullptr;
}

void GameplayManager::ClearPivot() {
  // The old level goes at the end of the frame; the new one is placed at once.
  // Taking it off the pivot now keeps "the pivot's first child" the current
  // level even when two levels are placed within one frame.
  if (engine::GameObject* current = CurrentLevel()) {
    current->transform().SetParent(nullptr);
    world().Destroy(current);
  }
}

bool GameplayManager::PlaceLevel(engine::TemplateRef& prefab) {
  engine::Transform* pivot = mapPivot.get();
  if (!prefab.asset) {
    levelLoadProblem = fmt::format("level '{}' did not load (file '{}')", prefab.path,
                                   engine::Resources::FileFor(prefab.path, ".json").string());
    engine::log::Error("GameplayManager: {}", levelLoadProblem);
    return false;
  }
  if (!pivot) return false;
  levelLoadProblem.clear();
  prefab.asset->Instantiate(world(), pivot);
  KeepPlacedLevel(prefab);
  // Dropping the record's hold leaves the level being played as the only one
  // held: the resource cache keeps nothing that no one references.
  prefab.asset.reset();
  return true;
}

void GameplayManager::InstantiateMap(int index) {
  lastLevelType = LevelType::Normal;
  lastLevelIndex = index;
  ReleaseEditedLevel();
  ClearPivot();
  const int j = ((index % zonesLevelCount) + zonesLevelCount) % zonesLevelCount;
  const int z = GetZoneIndex();  // follows the saved level, not `index`
  if (z < 0 || static_cast<size_t>(z) >= zones.size() || static_cast<size_t>(j) >= zones[z].levels.size()) {
    levelLoadProblem = fmt::format("no level {} in zone {} ({} zones authored)", j + 1, z + 1, zones.size());
    engine::log::Error("GameplayManager: {}; the map stays empty", levelLoadProblem);
    return;
  }
  Zone::Level& record = zones[static_cast<size_t>(z)].levels[static_cast<size_t>(j)];
  record.GetLevelPrefab();
  PlaceLevel(record.level);
}

void GameplayManager::InstantiateTutorialMap(int index) {
  ReleaseEditedLevel();
  ClearPivot();
  if (index < 0 || static_cast<size_t>(index) >= tutorialLevels.size()) {
    levelLoadProblem = fmt::format("no tutorial level {} ({} authored)", index + 1, tutorialLevels.size());
    engine::log::Error("GameplayManager: {}; the map stays empty", levelLoadProblem);
    return;
  }
  LevelTutorial& record = tutorialLevels[static_cast<size_t>(index)];
  record.GetLevelPrefab();
  PlaceLevel(record.level);
}

void GameplayManager::InstantiateOtherMap(int index) {
  if (index < 0 || static_cast<size_t>(index) >= levelsCPI.size()) {
    engine::log::Error("GameplayManager: no other level {} ({} authored); the current level stays", index,
                       levelsCPI.size());
    return;
  }
  LevelCPI& record = levelsCPI[static_cast<size_t>(index)];
  ReleaseEditedLevel();
  if (!record.GetLevelPrefab()) return;  // the current level stays
  lastLevelType = LevelType::Other;
  lastLevelIndex = index;
  ClearPivot();
  PlaceLevel(record.level);
}

// --- tester operations ---

void GameplayManager::SetOtherLevel(int lvl) {
  Defeat(false);
  InstantiateOtherMap(lvl);
}

void GameplayManager::ResetLevel() {
  if (lastLevelType == LevelType::Other) {
    Defeat(false);
    InstantiateOtherMap(lastLevelIndex);
    return;
  }
  level = lastLevelIndex;
  SaveLoad::SetInt(levelSaveName, level);
  Defeat(true);
}

}  // namespace game
