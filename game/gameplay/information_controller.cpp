#include "game/gameplay/information_controller.h"

#include "engine/debug/guard.h"
#include "game/gameplay/gameplay_manager.h"

namespace game {

void InformationController::VisitFields(engine::FieldVisitor& v) {
  v.Field("zoneSprites", zoneSprites);
  v.Field("bossSprites", bossSprites);
  v.Field("zoneImage", zoneImage);
  v.Field("nextZoneImage", nextZoneImage);
  v.Field("images", images);
  v.Field("activeColor", activeColor);
  v.Field("currentColor", currentColor);
  v.Field("inactiveColor", inactiveColor);
}

void InformationController::Set() {
  ++refreshCount;
  GameplayManager* manager = GameplayManager::Main();
  if (!manager) return;

  const int zone = manager->GetZoneIndex();
  shownZoneIndex = zone;
  // A zone without its picture keeps whatever the image showed, so a short
  // list in the scene costs a picture, not the markers below. No list at all
  // means the scene shows no pictures.
  auto show = [&](UiImage* image, const std::vector<engine::AssetRef<engine::Sprite>>& sprites, const char* list) {
    if (!image || sprites.empty()) return;
    if (!engine::debug::Accept(zone >= 0 && static_cast<size_t>(zone) < sprites.size(),
                               "InformationController: no {} for zone {} (list of {})", list, zone, sprites.size()))
      return;
    image->SetSprite(sprites[static_cast<size_t>(zone)].asset);
  };
  show(zoneImage.get(), zoneSprites, "zoneSprites");
  show(nextZoneImage.get(), bossSprites, "bossSprites");

  // Saved progress is never negative, but a hand-edited save could be; the
  // markers then take the same non-negative remainder as the zone choice.
  int k = manager->GetLevelSave() % kLevelsPerZone;
  if (k < 0) k += kLevelsPerZone;
  shownLevelInZone = k;
  for (size_t i = 0; i < images.size(); ++i) {
    UiImage* marker = images[i].get();
    if (!marker) continue;
    const int at = static_cast<int>(i);
    marker->color = at < k ? activeColor : (at == k ? currentColor : inactiveColor);
  }
}

}  // namespace game
