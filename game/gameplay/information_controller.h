#pragma once
// InformationController: the zone display of the HUD. It shows the current
// zone's picture and its final opponent's, and one marker per level of the
// zone: levels done, the level being played and levels to come, each in its
// own colour. Refreshed after every victory and defeat, and at its first run.
#include "engine/math/math.h"
#include "engine/render/sprite.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"
#include "game/shared/ui_links.h"

#include <vector>

namespace game {

class InformationController : public engine::Behaviour {
  ENGINE_COMPONENT(InformationController)

 public:
  static constexpr int kLevelsPerZone = 5;

  static InformationController* Main() { return Singleton<InformationController>::Main(); }

  // --- authored with the scene ---
  std::vector<engine::AssetRef<engine::Sprite>> zoneSprites;  // one per zone
  std::vector<engine::AssetRef<engine::Sprite>> bossSprites;  // one per zone: its final opponent
  engine::Ref<UiImage> zoneImage, nextZoneImage;
  std::vector<engine::Ref<UiImage>> images;  // one marker per level of the zone
  engine::Vec4 activeColor{1.0f};            // levels done
  engine::Vec4 currentColor{1.0f};           // the level being played
  engine::Vec4 inactiveColor{1.0f};          // levels to come

  // --- run time, for readers and tests ---
  int refreshCount = 0;     // how often Set() ran
  int shownZoneIndex = -1;  // the zone shown by the last Set()
  int shownLevelInZone = -1;

  void Awake() override { Singleton<InformationController>::Store(this); }
  void Start() override { Set(); }
  void VisitFields(engine::FieldVisitor& v) override;

  // Refreshes the zone display from the saved progress.
  void Set();
};

}  // namespace game
