/*
 * Turns a level template into a flat plan seen from above: route points, plus outlines and
 * positions for floors, walls, obstacles, enemies, pickups and the finish. Read loads and checks
 * the file, places a copy in a private world and notes which template each nested copy came from.
 * It takes the route from the map controller, then hands the copy to a Walker, which goes down the
 * object tree and sorts what it meets by component, tag and source template. World positions come
 * from the placed copy's transforms, so the copy has to exist before the walk.
 */
#include "tools/track/level_overview.h"

#include "engine/assets/load_errors.h"
#include "engine/assets/template.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_spawner.h"
#include "game/gameplay/charge_controller.h"
#include "game/weapons/drill_wall_controller.h"
#include "game/weapons/extend_trigger.h"
#include "game/world/map_controller.h"

#include <unordered_map>

namespace tools {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr const char* kTrackPieces = "Assets/Prefabs/Track/";
constexpr const char* kObstacles = "Assets/Prefabs/World/Obstacles/";

// Height is dropped, and world z becomes the plan's y.
Vec2 Ground(const Vec3& p) { return {p.x, p.z}; }

Footprint BoxOnGround(const GameObject& go, const Vec3& center, const Vec3& size) {
  const engine::Mat4 m = go.transform().localToWorldMatrix();
  const Vec3 h = size * 0.5f;
  const Vec3 local[4] = {{center.x - h.x, center.y, center.z - h.z}, {center.x + h.x, center.y, center.z - h.z},
                         {center.x + h.x, center.y, center.z + h.z}, {center.x - h.x, center.y, center.z + h.z}};
  Footprint f;
  for (int i = 0; i < 4; ++i) f[i] = Ground(Vec3(m * engine::Vec4(local[i], 1.0f)));
  return f;
}

Footprint SquareAt(const Vec2& at, float half) {
  return {Vec2{at.x - half, at.y - half}, Vec2{at.x + half, at.y - half}, Vec2{at.x + half, at.y + half},
          Vec2{at.x - half, at.y + half}};
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string LastSegment(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Walker {
  LevelOverview& out;
  const std::unordered_map<const GameObject*, std::string>& templateOf;
  const engine::Transform* extrasSlot;

  struct Context {
    std::string placedFrom;  // the template of the nearest placed copy around the object
    bool extra = false;
  };

  // The context is passed by value, so what a branch sets reaches its children but not its
  // siblings.
  void Walk(GameObject& go, Context ctx) {
    if (&go.transform() == extrasSlot) {
      ctx.extra = true;  // the slot or its enemies wait inactive; they count all the same
    } else if (!go.activeSelf() && !ctx.extra) {
      return;  // loose pieces and other parts that show only later
    }
    bool copyRoot = false;
    // A nested copy replaces the template name inherited from the copy around it.
    if (auto it = templateOf.find(&go); it != templateOf.end()) {
      ctx.placedFrom = it->second;
      copyRoot = true;
    }
    const Vec2 at = Ground(go.transform().position());
    // The checks from here to the pickup return early, so such an object's children are not walked
    // and its colliders do not turn up as walls.
    if (go.GetComponent<game::EnemyController>()) {
      // A copy's root is classified by its template's file name, so renaming the placed object
      // does not change its kind.
      out.enemies.push_back({at, LevelOverview::KindOf(copyRoot ? LastSegment(ctx.placedFrom) : go.name()), ctx.extra});
      return;
    }
    if (go.GetComponent<game::EnemySpawner>()) {
      out.enemies.push_back({at, "spawner", ctx.extra});
      return;
    }
    if (go.GetComponent<game::ChargeController>()) {
      const size_t before = out.finish.size();
      // Each mesh is outlined as a unit box scaled by its transform, inactive ones included;
      // without meshes, a 6 by 0.6 strip stands for the finish.
      for (auto* r : go.GetComponentsInChildren<engine::MeshRenderer>(true)) out.finish.push_back(BoxOnGround(r->gameObject(), Vec3(0.0f), Vec3(1.0f)));
      if (out.finish.size() == before) out.finish.push_back(BoxOnGround(go, Vec3(0.0f), Vec3(6.0f, 0.0f, 0.6f)));
      return;
    }
    if (go.GetComponent<game::DrillWallController>()) {
      for (auto* b : go.GetComponents<engine::BoxCollider>()) out.obstacles.push_back(BoxOnGround(go, b->center(), b->size()));
      return;
    }
    if (go.GetComponent<game::ExtendTrigger>()) {
      out.pickups.push_back(at);
      return;
    }
    const bool obstacle = StartsWith(ctx.placedFrom, kObstacles);
    // Counted before the object's own boxes and its children, so the square added at the end
    // appears only when the whole branch outlined nothing.
    const size_t obstaclesBefore = out.obstacles.size();
    for (auto* b : go.GetComponents<engine::BoxCollider>()) {
      const Footprint f = BoxOnGround(go, b->center(), b->size());
      if (obstacle) {
        // A pane or a spike bed is the trigger that breaks or hurts.
        out.obstacles.push_back(f);
      } else if (b->isTrigger()) {
        continue;
      } else if (go.CompareTag("Ground")) {
        // Tested before the wall case, because a track piece's floor would otherwise match the
        // track folder and be listed as a wall.
        out.floors.push_back(f);
      } else if (go.CompareTag("Wall") || StartsWith(ctx.placedFrom, kTrackPieces)) {
        out.walls.push_back(f);
      }
    }
    for (engine::Transform* child : go.transform().children()) Walk(child->gameObject(), ctx);
    // An obstacle with nothing solid to outline (a spring pad's trigger) still shows.
    if (obstacle && copyRoot && out.obstacles.size() == obstaclesBefore) out.obstacles.push_back(SquareAt(at, 0.6f));
  }
};

}  // namespace

std::string LevelOverview::KindOf(const std::string& name) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"Kingpin", "kingpin"}, {"Runner", "runner"}, {"Thrower", "thrower"}, {"Robot", "robot"},
      {"Armed", "armed"},     {"Held", "held"},     {"Spawner", "spawner"}};
  // The first match in table order wins, so a name with both "Runner" and "Armed" is a runner.
  // Names without a match are "basic" if they start with "Enemy", and otherwise returned
  // unchanged.
  for (const auto& [part, label] : kinds)
    if (name.find(part) != std::string::npos) return label;
  return StartsWith(name, "Enemy") ? "basic" : name;
}

std::optional<LevelOverview> LevelOverview::Read(const std::string& file, std::string& problem) {
  engine::LoadErrors errors;
  auto tmpl = engine::Template::LoadFile(file, errors);
  if (!tmpl) {
    problem.clear();
    for (const auto& l : errors.Lines()) problem += (problem.empty() ? "" : "\n") + l;
    if (problem.empty()) problem = file + ": cannot be read";
    return std::nullopt;
  }
  // The root count is tested before the first root is used, so an empty template ends here too.
  if (tmpl->isScene() || tmpl->roots().size() != 1 || !tmpl->roots()[0]->GetComponent<game::MapController>()) {
    problem = file + ": not a level (expected a template whose root has a MapController)";
    return std::nullopt;
  }
  engine::World world;
  world.MakeCurrent();
  // Under an inactive holder nothing wakes: the tool runs no game logic.
  GameObject* holder = world.CreateObject("Overview");
  holder->SetActive(false);
  engine::ObjectCopier::Pairs pairs;
  std::vector<GameObject*> roots = tmpl->InstantiateAll(world, &holder->transform(), &pairs);
  // Placements refer to the template's own objects, while the walk visits the copies, so the pairs
  // are used to translate one into the other.
  std::unordered_map<const GameObject*, GameObject*> copyOf(pairs.begin(), pairs.end());
  std::unordered_map<const GameObject*, std::string> templateOf;
  for (const engine::PlacedTemplate& p : tmpl->placements()) {
    auto it = copyOf.find(p.root);
    if (it != copyOf.end() && p.source) templateOf[it->second] = p.source->resourcePath();
  }
  GameObject* level = roots.front();
  const auto* map = level->GetComponent<game::MapController>();

  LevelOverview out;
  out.name = level->name();
  const auto segments = map->GuideSegments();
  for (size_t i = 0; i < segments.size(); ++i) {
    // Only the first segment adds its start, since each later one begins where the last ended:
    // three segments give four points.
    if (i == 0) out.route.push_back(Ground(segments[i].first));
    out.route.push_back(Ground(segments[i].second));
  }
  Walker walker{out, templateOf, map->additionalEnemiesSlot.get()};
  walker.Walk(*level, {});
  return out;
}

}  // namespace tools
