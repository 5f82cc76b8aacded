#pragma once
// GameplayManager: the scene-wide owner of one level run, from the start tap to
// victory or defeat. It reads tuning and saved progress, places the level,
// starts the player, reports level events, pays out coins, offers power-ups,
// holds the banner and interstitial rules and plays haptics.
//
// One class, three facets: gameplay_manager.cpp (the run, coins, ads, haptics),
// level_catalogue.cpp (which level to place, counters, zone order) and
// level_read_ahead.cpp (keeping the level played, reading the next one ahead).
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/player/player_controller.h"
#include "game/shared/singleton.h"
#include "game/shared/ui_links.h"
#include "services/haptics.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class TutorialPowerUpController;

class GameplayManager : public engine::Behaviour {
  ENGINE_COMPONENT(GameplayManager)

 public:
  // --- level catalogue records (authored with the scene) ---
  // Each names its template by resource name; `level` holds it only between
  // loading and placing, so just the level being played stays in memory.
  struct Zone {
    struct Level {
      engine::TemplateRef level;
      std::string refName;
      const engine::TemplateRef& GetLevelPrefab();
      void VisitFields(engine::FieldVisitor& v);
    };
    std::string name;
    std::vector<Level> levels;
    void VisitFields(engine::FieldVisitor& v);
  };
  struct LevelTutorial {
    engine::TemplateRef level;
    std::string refName;
    const engine::TemplateRef& GetLevelPrefab();
    void VisitFields(engine::FieldVisitor& v);
  };
  struct LevelCPI {
    engine::TemplateRef level;
    std::string refName;
    const engine::TemplateRef& GetLevelPrefab();
    void VisitFields(engine::FieldVisitor& v);
  };
  enum class LevelType : int32_t { Normal = 0, Other = 1 };

  static constexpr const char* kZoneLevelFolder = "Assets/Levels/";
  static constexpr const char* kTutorialLevelFolder = "Assets/TutorialLevels/";
  static constexpr const char* kOtherLevelFolder = "Assets/CPILevels/";
  static constexpr int kMaxZones = 7;

  // --- shared state, one copy for the whole program ---
  static inline int tutorialLevel = 0;    // tutorial levels completed
  static inline int level = 0;            // zero-based normal level; shown as level + 1
  static inline float coinMultiplier = 1.0f;
  static inline int collectedCoin = 0;
  static inline engine::Vec3 finishPosition{0.0f};
  static inline services::HapticType HapticType = services::HapticType::HeavyImpact;
  static inline bool HapticsEnabled = true;
  static inline float interTime = 0.0f;   // unscaled time of the last interstitial or watched video
  static inline int PowerUpAlternate = 0;
  static inline int PowerUpStartLevel = 0;
  static inline int PowerUpLevelInterval = 0;
  static inline int InterstialStartLevel = 2;
  static inline float InterstialInterval = 30.0f;
  static inline int EnemyIncreaseAmount = 0;
  static inline std::string EnemyHealthBarRemote = "EnemyHealthBar";
  static inline bool enemyHealthBarActive = false;
  static inline bool NoAdsPurchased = false;
  // Why the last level asked for could not be placed (empty once one is): a
  // headless run stops on it at once instead of waiting for a level.
  static inline std::string levelLoadProblem;

  // The remote default of "InterstialStartLevel", as a shown level number.
  static constexpr int kInterstialStartLevelDefault = 2;
  static constexpr float kInterstialIntervalDefault = 30.0f;

  static GameplayManager* Main() { return Singleton<GameplayManager>::Main(); }
  static bool IsInTutorialLevel() { return isInTutorialLevel_; }
  // Every static back to its value at program start (tests, scene reloads in tools).
  static void ResetSharedState();

  // --- authored with the scene ---
  bool resetSave = false;
  engine::Ref<engine::Transform> mapPivot;
  std::vector<LevelTutorial> tutorialLevels;
  std::vector<Zone> zones;
  std::vector<LevelCPI> levelsCPI;
  std::vector<engine::TemplateRef> enemies;
  engine::TemplateRef enemyHealthBar;
  engine::Ref<engine::GameObject> startButton, victoryPanel, defeatPanel, tapFastPanel, powerUpPanel;
  engine::Ref<TutorialPowerUpController> tutorialPowerUpController;
  engine::Ref<engine::GameObject> bannerObject;
  engine::Ref<engine::GameObject> LevelProgressPanel;
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<UiText> currentLevelText, nextLevelText;
  engine::Ref<UiImage> progressFill;
  engine::Ref<UiText> coinText;
  std::vector<std::string> obstacleDestructionTags{"Weapon", "EnemyLimb", "Player", "Obstacle"};
  std::vector<std::string> glassDestructionTags, wallDestructionTags;
  engine::Vec2 dropTimeRange{0.0f};
  std::vector<engine::TemplateRef> dropPrefabs;
  bool dontSpawnAtStart = false;
  engine::Ref<engine::GameObject> powerUpCloseButton, powerUpCloseButtonSmall;
  int powerUpAlternateDefault = 0;
  int powerUpStartDefault = 1;
  int powerUpIntervalDefault = 1;
  int enemyIncreaseAmountDefault = 0;
  bool enemyHealthBarActiveDefault = true;
  int storeReviewLevel = 2;  // authored as a shown number; after creation the remote value − 1
  engine::TemplateRef shoePrefab;
  int robotLimbThrowFrames = 0;
  float deathTimer = 0.0f;
  engine::Ref<engine::GameObject> noAdsButton;

  // --- level catalogue switches ---
  const std::string alternativeTutorialRemote = "AlternativeTutorial";
  bool alternativeTutorial = false;
  const std::string tutorial0Remote = "Tutorial0";
  const std::string tutorial1Remote = "Tutorial1";
  bool tutorial0 = true;
  bool tutorial1 = true;
  int tutorialLevelCount = 0;

  // --- run time ---
  engine::Ref<engine::Transform> playerTransform;
  PlayerController::PowerUpType requestedPowerUpType = PlayerController::PowerUpType::Null;
  std::array<int, kMaxZones> zoneIndexesArray{1, 2, 3, 4, 5, 6, 7};
  LevelType lastLevelType = LevelType::Normal;
  int lastLevelIndex = 0;

  // --- saved and remote key names ---
  const std::string hapticSaveName = "HapticSave";
  const std::string noAdName = "NoAdsBought";
  const std::string coinSaveName = "CoinSave";
  const std::string tutorialLevelSaveName = "TutorialLevelSave";
  const std::string levelSaveName = "LevelSave";
  const std::string powerUpAlternateRemote = "PowerUpAlternate";
  const std::string powerUpStartLevelRemote = "PowerUpStartLevel";
  const std::string powerUpLevelIntervalRemote = "PowerUpLevelInterval";
  const std::string interstialStartLevelRemote = "InterstialStartLevel";
  const std::string interstialIntervalRemote = "InterstialInterval";
  const std::string enemyIncreaseAmountRemote = "EnemyIncreaseAmount";
  const std::string storeReviewLevelRemote = "StoreReviewLevel";
  const std::string zonesRemote = "ZonesUpdate";
  static constexpr int defaultZoneIndexes = 1234567;
  static constexpr int zonesLevelCount = 5;

  // --- lifecycle ---
  void Awake() override;
  void Start() override;
  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // --- the run (gameplay_manager.cpp) ---
  void BeginGameplay();
  void Finish();
  void OpenVictoryPanel();
  void Victory();
  void Defeat(bool loadMap);
  void Death();
  void BeginCharge() {}
  void BeginThrow() {}
  void ActivatePowerUpPanel();
  void RequestPowerUp(int index);
  void SetPowerUp(int index);
  // Level number for analytics: the shown number, or −1 / −2 in the tutorials.
  int ReportedLevelNumber();

  int Coin(int amountToAdd);
  bool RemoveCoin(int amount);
  // What a won level pays: its swept coins times the multiplier reached,
  // truncated toward zero (3 coins at x1.25 pay 3).
  static int LevelPayout() { return static_cast<int>(coinMultiplier * static_cast<float>(collectedCoin)); }

  void PlayBannerAd();
  void PlayInterAd();
  void PlayDeathAd();
  bool CheckNoAds();
  void NoAdsClicked();
  void PurchaseNoAds();

  void PlayHaptic();
  void SetHapticType(int i);

  // --- level catalogue (level_catalogue.cpp) ---
  void EvaluateLevel(bool victory, bool loadMap);
  int GetTutorialLevelSave();
  void SetTutorialLevelSave(int lvl);
  void EvaluateTutorialLevelSave();
  int GetLevelSave();
  void SetLevelSave(int lvl);
  void EvaluateLevelSave();
  int GetTotalLevel();
  int GetTutorialLevelEvent();
  int GetZoneIndex();
  int GetNextZoneIndex();
  void SetRemoteZoneIndexes();
  void InstantiateMap(int index);
  void InstantiateTutorialMap(int index);
  void InstantiateOtherMap(int index);
  void SetOtherLevel(int lvl);
  void ResetLevel();

  // The level placed under mapPivot (its first child that is not being destroyed).
  engine::GameObject* CurrentLevel() const;
  // The zone (index into `zones`) that plays saved level `savedLevel`: the zone
  // order over the zones authored, wrapping after the last; reads no save.
  int ZoneIndexFor(int savedLevel) const;

  // --- reading levels ahead (level_read_ahead.cpp) ---
  // The resource path of the level a victory in the level just placed would
  // place next, from the counters alone (no save is read); empty when there
  // is none to tell.
  std::string LevelAfterVictory() const;
  // Builds, now, the template a victory would place next (from the file read ahead), and holds
  // it until a level is placed: called while the victory waits on its reward, so the switch
  // frame only copies it.
  void PrepareLevelAfterVictory();

  // How long the template of the level left is held after a switch.
  static constexpr uint64_t kLeftLevelKeptFrames = 30;

 private:
  engine::Routine DeathReport();
  void ReadRemoteTuning();
  void ReadTutorialSwitches();
  void WriteLevelTexts();
  void ClearPivot();
  // Copies a loaded template under mapPivot; false when there was nothing to copy.
  bool PlaceLevel(engine::TemplateRef& prefab);
  // After a level is placed: keeps its template (and so the templates it
  // places) for a retry and the next level, and has the next level's file
  // read ahead while this one plays.
  void KeepPlacedLevel(const engine::TemplateRef& placed);
  // Before a level is loaded: lets go of the kept and the prepared template when
  // its file, or that of a template it places, has been edited since, so the
  // edit is read.
  void ReleaseEditedLevel();
  // Half a second after a switch: lets go of the template of the level left,
  // so tearing its prototypes down lands in a quiet frame of play, not in the
  // switch frame or the new level's first frames (its objects' Start).
  void ReleaseLeftLevel();

  static inline bool isInTutorialLevel_ = false;
  engine::RoutineHandle deathReportRoutine;
  int shownCollectedCoin_ = 0;  // the swept coins the coin counter shows on top of the saved total
  std::shared_ptr<const engine::Template> placedLevel_;
  std::shared_ptr<const engine::Template> leftLevel_;
  std::shared_ptr<const engine::Template> preparedLevel_;
  uint64_t leftLevelFrame_ = 0;  // the frame the level left was switched out in
};

ENGINE_ENUM_NAMES(GameplayManager::LevelType, {GameplayManager::LevelType::Normal, "Normal"},
                  {GameplayManager::LevelType::Other, "Other"})

}  // namespace game
