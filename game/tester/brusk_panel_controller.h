#pragma once
// The hidden tester panel used to stage levels for recordings. Its switches
// are global: readers all over the game consult them. The panel's controls
// flip them, keep each check mark in line with its switch, pick enemy kinds,
// skins and power-ups, and jump to any authored level.
#include "engine/render/material.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"

#include <string>

namespace game {

class BruskPanelController : public engine::Behaviour {
  ENGINE_COMPONENT(BruskPanelController)

 public:
  // --- tester switches, at their defaults from program start ---
  static inline bool IsGreenScreen = false;
  static inline bool IsGreenWeapon = false;
  static inline bool CanEnemiesChangeColor = true;
  // Off: no banner or interstitial is requested and rewarded offers grant at once.
  static inline bool CanPlayAds = true;
  static inline bool displayAdButtons = true;
  static inline bool destroyGlassSlow = false;
  static inline bool roofIsGlass = false;
  static inline bool canDestroyWall = false;
  static inline int enemyWeaponType = 0;
  static inline int basicEnemyIndex = 0;
  static inline int runnerEnemyIndex = 1;
  // Not reset with the others: it keeps its value until the program restarts.
  static inline int kingpinEnemyIndex = 0;
  static inline bool CanDropObjects = false;

  // Back to the defaults above, except kingpinEnemyIndex. The panel calls this
  // when it is created; tests call it between cases.
  static void ResetSwitches();

  // --- authored ---
  engine::Ref<engine::GameObject> greenScreenToggle;
  engine::AssetRef<engine::Material> skybox;
  engine::AssetRef<engine::Material> greenBox;
  engine::Ref<engine::GameObject> greenWeaponToggle;
  engine::Ref<engine::GameObject> enemyColorToggle;
  engine::Ref<engine::GameObject> canPlayAdsToggle;
  engine::Ref<engine::GameObject> displayAdButtonsToggle;
  engine::Ref<engine::GameObject> boxPanelWatchAdButton;
  engine::Ref<engine::GameObject> prizeWatchAdButton;
  engine::Ref<engine::GameObject> deathWatchAdButton;
  engine::Ref<engine::GameObject> destroyGlassSlowToggle;
  engine::Ref<engine::GameObject> roofIsGlassToggle;
  engine::Ref<engine::GameObject> destroyWallToggle;
  engine::Ref<engine::GameObject> canDropObjectsToggle;
  // A label that tells where the latest replay was saved.
  engine::Ref<engine::GameObject> replayNote;

  void Awake() override;
  void VisitFields(engine::FieldVisitor& v) override;

  // --- the switches' controls (tester_switches.cpp) ---
  void OnPressGreenScreen();
  void OnPressGreenWeapon();
  void OnPressEnemyColor();
  void OnPressCanPlayAds();
  void OnPressDisplayAdButtons();
  void OnPressDestroyGlassSlow();
  void OnPressRoofIsGlass();
  void OnPressDestroyWall();
  void OnPressCanDropObjects();
  // Every check mark shown exactly while its switch is on.
  void UpdateCheckMarks();

  // --- pickers (tester_pickers.cpp) ---
  void OnPressSetWeapon(int index);  // a weapon skin of the shop
  void SetWeapon(int index);         // a power-up weapon, 0 none to 6 whip
  void SetEnemyWeapon(int index);
  void SetBasicEnemyIndex(int index);
  void SetRunnerEnemyIndex(int index);
  void SetKingpinEnemyIndex(int index);
  void SetTutorialLevel(int lvl);
  void SetLevel(int lvl);
  void SetOtherLevel(int lvl);

  // --- replays (tester_replay.cpp) ---
  // Writes the session so far as a replay into the data folder and shows where.
  void OnPressSaveReplay();

  // Why the latest operation changed nothing (a number out of range, a
  // missing manager), or empty when it went through. The command line's
  // tester script reads it after each operation.
  const std::string& lastRefusal() const { return lastRefusal_; }
  void ClearRefusal() { lastRefusal_.clear(); }

  static constexpr int kPowerUpCount = 7;

 private:
  // Logs one line naming the operation and the reason, and keeps it.
  void Refuse(std::string line);
  // True when 0 <= value < count; otherwise refuses with `what`.
  bool InRange(const char* operation, int value, int count, const char* what);
  bool NotNegative(const char* operation, int value, const char* what);
  // The sky, fog and buildings of the green-screen look, or the normal ones.
  void ApplyGreenScreen();

  std::string lastRefusal_;
};

}  // namespace game
