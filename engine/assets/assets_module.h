#pragma once
// Start-up registration for the content module: the template loader. Call
// once before loading content (the game, tools and tests do).
namespace engine {

void RegisterAssetLoaders();

}  // namespace engine
