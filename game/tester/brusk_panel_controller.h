#pragma once
// The hidden tester panel used to stage levels for recordings. Its switches are
// global: readers all over the game consult them. A stand-in: the panel's own
// controls (toggles, level and weapon pickers) were never built, so only the
// switches and their reset are here.
#include "engine/scene/behaviour.h"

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

  void Awake() override;
};

}  // namespace game
