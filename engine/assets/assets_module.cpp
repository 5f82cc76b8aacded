/*
 * Content loading is set up by registering the template loader alone.
 */
#include "engine/assets/assets_module.h"

#include "engine/assets/template.h"

namespace engine {

void RegisterAssetLoaders() { Template::RegisterLoader(); }

}  // namespace engine
