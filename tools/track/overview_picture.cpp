/*
 * Paints one level as a picture of ground shapes, marks and labels. Draw first counts the enemies
 * and builds the legend, because the legend's height decides how much room the map gets. Fit then
 * measures the level and returns a Projection, which turns ground points into pixels for the
 * shapes and marks. Layers go down back to front, so later ones cover earlier ones, with the title
 * band and the legend last.
 */
#include "tools/track/overview_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace tools {
namespace {

using engine::Vec2;

constexpr float kTitleHeight = 30.0f;
constexpr float kRowHeight = 17.0f;
constexpr float kMargin = 8.0f;

struct KindColour {
  const char* kind;
  Rgb colour;
};
// The order here is the order in the legend. None of these colours may equal kOtherEnemy: Draw
// takes that colour as the sign of an unlisted kind and would list such a kind twice.
constexpr KindColour kKinds[] = {
    {"basic", {250, 215, 60}}, {"runner", {255, 110, 200}}, {"thrower", {160, 100, 255}},
    {"robot", {60, 200, 110}}, {"armed", {235, 45, 45}},    {"kingpin", {230, 40, 230}},
    {"held", {200, 160, 120}}, {"spawner", {60, 110, 255}},
};
constexpr Rgb kOtherEnemy{190, 190, 190};

// Ground (x, z) to pixels: fitted into the map area, z up the picture.
struct Projection {
  float scale = 1.0f;
  Vec2 min{0.0f}, max{0.0f};
  float left = 0.0f, top = 0.0f, areaWidth = 0.0f, areaHeight = 0.0f;

  // Half the spare room on each side centres the level in the area. Subtracting from max.y puts
  // the farthest z on the top edge, oy, and the nearest on oy + h.
  Vec2 operator()(Vec2 p) const {
    const float w = (max.x - min.x) * scale, h = (max.y - min.y) * scale;
    const float ox = left + (areaWidth - w) * 0.5f, oy = top + (areaHeight - h) * 0.5f;
    return {ox + (p.x - min.x) * scale, oy + (max.y - p.y) * scale};
  }
  std::vector<Vec2> operator()(const Footprint& f) const {
    std::vector<Vec2> out;
    for (const Vec2& p : f) out.push_back((*this)(p));
    return out;
  }
};

// One scale serves both axes, the smaller of the two that fit, so shapes keep their proportions.
// Points over x -3 to 3 and z 0 to 96 give a padded span of 10 by 100; in an area of 304 by 569
// the scale is min(30.4, 5.69) = 5.69 pixels a unit.
Projection Fit(const LevelOverview& level, float left, float top, float width, float height) {
  Vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
  auto take = [&](Vec2 p) {
    // A single infinite coordinate would make the span endless and spoil the scale for the whole
    // level.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  for (const auto* list : {&level.floors, &level.walls, &level.obstacles, &level.finish})
    for (const Footprint& f : *list)
      for (const Vec2& p : f) take(p);
  for (const Vec2& p : level.route) take(p);
  for (const Vec2& p : level.pickups) take(p);
  for (const EnemyMark& e : level.enemies) take(e.at);
  // Bounds still reversed mean that no point was taken; the padding then leaves a 4 by 4 area
  // round the origin.
  if (lo.x > hi.x) lo = hi = Vec2{0.0f};
  // A little ground round everything, and never a span of nothing.
  lo -= Vec2{2.0f};
  hi += Vec2{2.0f};
  Projection p;
  p.min = lo;
  p.max = hi;
  p.left = left, p.top = top, p.areaWidth = width, p.areaHeight = height;
  p.scale = std::min(width / (hi.x - lo.x), height / (hi.y - lo.y));
  return p;
}

}  // namespace

Rgb OverviewPicture::EnemyColour(const std::string& kind) {
  for (const auto& k : kKinds)
    if (kind == k.kind) return k.colour;
  return kOtherEnemy;
}

PixelCanvas OverviewPicture::Draw(const LevelOverview& level, int width, int height) {
  PixelCanvas canvas(width, height, kBackground);
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());

  // The legend: what this level holds, two entries a row.
  struct Entry {
    std::string label;
    Rgb colour;
    bool ring = false;
  };
  std::vector<Entry> legend = {{"route", kRoute}};
  if (!level.finish.empty()) legend.push_back({"finish", kFinish});
  if (!level.obstacles.empty()) legend.push_back({"obstacle", kObstacle});
  if (!level.pickups.empty()) legend.push_back({"pole pickup", kPickup});
  // Per kind: how many run the level, and (+N) how many more the extra slot holds.
  std::map<std::string, std::pair<int, int>> counts;
  bool extras = false;
  for (const EnemyMark& e : level.enemies) {
    auto& [placed, extra] = counts[e.kind];
    ++(e.extra ? extra : placed);
    extras = extras || e.extra;
  }
  // Three placed and two extra runners read "runner x3 (+2)"; a kind found only in the extra slot
  // reads x0 before its (+N).
  auto label = [&](const std::string& kind) {
    const auto [placed, extra] = counts[kind];
    return kind + " x" + std::to_string(placed) + (extra ? " (+" + std::to_string(extra) + ")" : "");
  };
  for (const auto& k : kKinds)
    if (counts.count(k.kind)) legend.push_back({label(k.kind), k.colour});
  for (const auto& [kind, n] : counts)
    if (EnemyColour(kind) == kOtherEnemy) legend.push_back({label(kind), kOtherEnemy});
  if (extras) legend.push_back({"(+) extra enemy", kText, true});
  // Rounds up: five entries take three rows, so at height 640 the legend starts at 640 - 8 - 51 =
  // 581.
  const int rows = static_cast<int>((legend.size() + 1) / 2);
  const float legendTop = h - kMargin - rows * kRowHeight;

  const Projection at = Fit(level, kMargin, kTitleHeight + kMargin, w - 2 * kMargin, legendTop - kTitleHeight - 2 * kMargin);
  for (const Footprint& f : level.floors) canvas.FillPolygon(at(f), kFloor);
  for (const Footprint& f : level.walls) canvas.FillPolygon(at(f), kWall);
  for (const Footprint& f : level.finish) canvas.FillPolygon(at(f), kFinish);
  for (const Footprint& f : level.obstacles) {
    // Outlined too, so a pane across the track shows however thin it is.
    const auto corners = at(f);
    canvas.FillPolygon(corners, kObstacle);
    for (size_t i = 0; i < corners.size(); ++i) canvas.Line(corners[i], corners[(i + 1) % corners.size()], 1.5f, kObstacle);
  }
  // The radius follows the scale within limits: a scale of 5.69 would give 2.56 and is raised to
  // 3.5, while 20 would give 9 and is cut to 6.
  const float mark = std::clamp(at.scale * 0.45f, 3.5f, 6.0f);
  for (const Vec2& p : level.pickups) canvas.FillDisc(at(p), mark * 0.8f, kPickup);
  for (size_t i = 1; i < level.route.size(); ++i) canvas.Line(at(level.route[i - 1]), at(level.route[i]), 3.0f, kRoute);
  if (!level.route.empty()) canvas.FillDisc(at(level.route.front()), mark + 1.5f, kRoute);
  for (const EnemyMark& e : level.enemies) {
    const float r = e.kind == "kingpin" ? mark * 1.6f : mark;
    if (e.extra) {
      canvas.Ring(at(e.at), r, 1.5f, EnemyColour(e.kind));
    } else {
      canvas.FillDisc(at(e.at), r, EnemyColour(e.kind));
    }
  }

  canvas.FillRect(0, 0, w, kTitleHeight, {12, 14, 20});
  canvas.Text(kMargin, 6.0f, level.name, 18.0f, kText);
  for (size_t i = 0; i < legend.size(); ++i) {
    const float x = kMargin + (i % 2) * (w - 2 * kMargin) * 0.5f;
    const float y = legendTop + static_cast<float>(i / 2) * kRowHeight;
    const Vec2 swatch{x + 6.0f, y + kRowHeight * 0.5f};
    if (legend[i].ring) {
      canvas.Ring(swatch, 4.5f, 1.5f, legend[i].colour);
    } else {
      canvas.FillDisc(swatch, 5.5f, legend[i].colour);
    }
    canvas.Text(x + 16.0f, y + 2.0f, legend[i].label, 12.0f, kText);
  }
  return canvas;
}

}  // namespace tools
