#pragma once
// A small built-in scene that shows what the renderer and the UI draw: a
// track with crates, a jointed figure with a health bar, a line, a 3D label,
// sky and fog, and a HUD. Used by `pellomar --screenshot` until the game's own
// scenes load, and by the render benchmark.
#include "engine/math/math.h"
#include "engine/render/material.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
class World;
class Canvas;
}  // namespace engine

namespace engine::app {

// A figure of 10 rigid parts following 10 bones (hips, chest, head, arms, legs).
GameObject* BuildFigure(World& world, const Vec3& position, const std::vector<std::shared_ptr<Material>>& materials);
// The HUD: coin counter, level bar with a fill, a radial gauge and a start button.
Canvas* BuildHud(World& world);
void BuildShowcaseScene(World& world);

}  // namespace engine::app
