// Feeds arbitrary bytes to the tuning file reader, then reads every tuned key
// the game knows in each type, with the game's bounds in place: whatever the
// file holds, each read gives a value (its own or the default), never a crash.
#include "engine/log/log.h"
#include "game/gameplay/save_keys.h"
#include "services/json_remote_config.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::log::SetConsoleLevel(engine::log::Level::Error);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  services::JsonRemoteConfig config = services::JsonRemoteConfig::FromText(text, "fuzz.json");
  for (const game::keys::RemoteKey& key : game::keys::kRemoteKeys)
    if (key.type == game::keys::RemoteType::Integer) config.LimitInt(key.name, key.lo, key.hi);
  for (const game::keys::RemoteKey& key : game::keys::kRemoteKeys) {
    const int32_t i = config.GetInt(key.name, 7);
    if (key.type == game::keys::RemoteType::Integer && i != 7 && (i < key.lo || i > key.hi)) std::abort();
    if (!std::isfinite(config.GetFloat(key.name, 1.5f))) std::abort();
    (void)config.GetBool(key.name, true);
  }
  return 0;
}
