#include "game/world/zone_atmosphere.h"

#include "engine/log/log.h"
#include "engine/scene/scene_settings.h"
#include "engine/scene/world.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/tester/brusk_panel_controller.h"

namespace game {

void ZoneAtmosphere::Look::VisitFields(engine::FieldVisitor& v) {
  v.Field("name", name);
  v.Field("skyTop", skyTop);
  v.Field("skyBottom", skyBottom);
  v.Field("ambient", ambient);
  v.Field("fogColor", fogColor);
  v.Field("fogStart", fogStart);
  v.Field("fogEnd", fogEnd);
}

void ZoneAtmosphere::VisitFields(engine::FieldVisitor& v) { v.Field("looks", looks); }

bool ZoneAtmosphere::ApplyLook(int zone, engine::SceneSettings& settings) const {
  if (looks.empty()) return false;
  if (zone < 0 || static_cast<size_t>(zone) >= looks.size()) {
    engine::log::Warn("ZoneAtmosphere: zone {} has no look ({} authored); the first look shows", zone + 1,
                      looks.size());
    zone = 0;
  }
  const Look& look = looks[static_cast<size_t>(zone)];
  // The gradient, not a sky material: the material would hide the zone's colours.
  settings.skyMaterial.clear();
  settings.skyTop = look.skyTop;
  settings.skyBottom = look.skyBottom;
  settings.ambient = look.ambient;
  settings.fog = true;
  settings.fogColor = look.fogColor;
  // A fog that ends before it starts would hide everything.
  settings.fogStart = look.fogStart;
  settings.fogEnd = look.fogEnd > look.fogStart ? look.fogEnd : look.fogStart + 1.0f;
  return true;
}

void ZoneAtmosphere::Update() {
  if (BruskPanelController::IsGreenScreen) {
    shownZone_ = -1;  // the switch wrote its own sky; ours goes back once it is off
    return;
  }
  GameplayManager* manager = GameplayManager::Main();
  if (!manager || !manager->CurrentLevel()) return;
  const bool zoneLevel = !GameplayManager::IsInTutorialLevel() &&
                         manager->lastLevelType == GameplayManager::LevelType::Normal;
  const int zone = zoneLevel ? manager->ZoneIndexFor(GameplayManager::level) : 0;
  if (zone == shownZone_) return;
  if (ApplyLook(zone, world().settings())) shownZone_ = zone;
}

}  // namespace game
