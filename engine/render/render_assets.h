#pragma once
// Start-up registration for the renderer: its component types for content
// files, and loaders for its assets by resource path:
//   materials  "<path>.json"  fields in material_file.h
//   meshes     "<path>.json"  fields in mesh_file.h
// (both read like every content file, engine/assets/asset_file_reader.h)
//   textures and sprites "<path>.png" (a sprite is the whole picture, pivot centred,
//                              100 pixels per unit), fonts "<path>.ttf".
#include "engine/assets/load_errors.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

void RegisterRenderComponents();

// The parsers behind the loaders, for tests and tools.
std::shared_ptr<Material> ParseMaterial(std::string_view json, const std::string& file, LoadErrors& errors);
std::shared_ptr<Mesh> ParseMesh(std::string_view json, const std::string& file, LoadErrors& errors);

}  // namespace engine
