/*
 * Makes the names that content may use known to the engine in a single pass. Physics layers come
 * first, then the engine's loaders and components, then the game's own components folder by
 * folder. It hands nothing back: each call fills registries or tables that loading reads later.
 */
#include "game/shared/content_types.h"

#include "engine/animation/animation_loader.h"
#include "engine/animation/animator.h"
#include "engine/assets/assets_module.h"
#include "engine/audio/audio_components.h"
#include "engine/particles/particle_components.h"
#include "engine/physics/physics.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_components.h"
#include "game/enemies/enemy_controller.h"
#include "game/gameplay/gameplay_components.h"
#include "game/gameplay/hud_components.h"
#include "game/monetisation/monetisation_components.h"
#include "game/player/player_controller.h"
#include "game/shared/physics_layers.h"
#include "game/shop/shop_components.h"
#include "game/tester/tester_components.h"
#include "game/world/coin_key_components.h"
#include "game/weapons/weapon_components.h"
#include "game/world/map_controller.h"

namespace game {

void RegisterContentTypes() {
  // This also sets the default collision table, which a physics world copies when it is created,
  // so it has to run before the first world exists.
  DefinePhysicsLayers();  // content names them
  engine::RegisterAssetLoaders();
  engine::RegisterAnimationLoaders();
  engine::RegisterAnimationComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();
  engine::RegisterParticleComponents();
  engine::RegisterUiComponents();
  engine::RegisterAudioComponents();
  RegisterGameplayComponents();
  RegisterPlayerComponents();  // with the hand reach rigs
  RegisterWorldComponents();
  RegisterEnemyComponents();
  RegisterHudComponents();
  RegisterWeaponComponents();
  RegisterShopComponents();
  RegisterMonetisationComponents();
  RegisterCoinAndKeyComponents();
  // Registered unconditionally, like the rest.
  RegisterTesterComponents();
}

}  // namespace game
