// Level switches within a frame: the template of the level being played is
// kept, so a retry copies it straight from the resource cache and the next
// level finds the templates both place (enemies, track pieces) loaded; the
// next level's file is read and parsed ahead on a worker thread while this
// one plays (engine/assets/template_read_ahead.h), and its prototypes are
// built during the two seconds a victory waits on its reward, so the switch
// frame only copies them; the template of the level left is torn down half a
// second later.
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/template_read_ahead.h"
#include "engine/log/log.h"
#include "game/gameplay/gameplay_manager.h"

#include <string>
#include <vector>

namespace game {

std::string GameplayManager::LevelAfterVictory() const {
  auto tutorialPath = [this](int i) -> std::string {
    if (i < 0 || static_cast<size_t>(i) >= tutorialLevels.size()) return {};
    const std::string& name = tutorialLevels[static_cast<size_t>(i)].refName;
    return name.empty() ? std::string() : kTutorialLevelFolder + name;
  };
  // As EvaluateLevel(true, true) goes: a won tutorial level counts up the
  // tutorial counter, any other level the level counter.
  const bool inTutorial = tutorialLevel < tutorialLevelCount;
  const int nextTutorial = inTutorial ? tutorialLevel + 1 : tutorialLevel;
  if (nextTutorial < tutorialLevelCount) return tutorialPath(nextTutorial);
  const int next = inTutorial ? level : level + 1;
  if (alternativeTutorial && next == 1) return tutorialPath(1);
  const int z = ZoneIndexFor(next);
  const int j = ((next % zonesLevelCount) + zonesLevelCount) % zonesLevelCount;
  if (z < 0 || static_cast<size_t>(z) >= zones.size() || static_cast<size_t>(j) >= zones[z].levels.size()) return {};
  const std::string& name = zones[static_cast<size_t>(z)].levels[static_cast<size_t>(j)].refName;
  return name.empty() ? std::string() : kZoneLevelFolder + name;
}

void GameplayManager::KeepPlacedLevel(const engine::TemplateRef& placed) {
  if (placedLevel_ && placedLevel_ != placed.asset) {
    leftLevel_ = std::move(placedLevel_);
    leftLevelFrame_ = world().time().frameCount();
  }
  placedLevel_ = placed.asset;
  preparedLevel_.reset();  // placed now, or no longer the one to come
  std::vector<std::string> ahead;
  // The level kept needs no reading ahead: a retry finds it in the cache.
  if (std::string next = LevelAfterVictory(); !next.empty() && next != placed.path) ahead.push_back(std::move(next));
  engine::TemplateReadAhead::Expect(ahead);
}

void GameplayManager::PrepareLevelAfterVictory() {
  const std::string next = LevelAfterVictory();
  if (next.empty() || (placedLevel_ && placedLevel_->resourcePath() == next)) return;
  // Held here; the resource cache alone would let it go before the victory loads it. A file
  // that does not load is reported when the victory loads it.
  engine::LoadErrors quiet;
  preparedLevel_ = engine::Resources::Load<engine::Template>(next, quiet);
}

void GameplayManager::ReleaseLeftLevel() {
  if (leftLevel_ && world().time().frameCount() >= leftLevelFrame_ + kLeftLevelKeptFrames) leftLevel_.reset();
}

void GameplayManager::ReleaseEditedLevel() {
  if (preparedLevel_ && preparedLevel_->FileChangedSinceRead()) preparedLevel_.reset();
  if (!placedLevel_ || !placedLevel_->FileChangedSinceRead()) return;
  engine::log::Info("GameplayManager: '{}' or a template it places was edited; reading it again",
                    placedLevel_->resourcePath());
  placedLevel_.reset();
}

}  // namespace game
