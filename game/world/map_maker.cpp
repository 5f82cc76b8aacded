// MapMaker: piece geometry and the editing-time building pass.
#include "game/world/map_maker.h"

#include "engine/assets/editing.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

namespace game {

using engine::Vec3;

void MapMaker::Prefabs::VisitFields(engine::FieldVisitor& v) {
  // A track uses one or two of its room kinds, and is laid out ahead of play:
  // the pieces are loaded when the track is built, not with every level.
  v.Field("size", size);
  v.Field("name", name);
  v.FieldLoadedOnUse("straight", straight);
  v.FieldLoadedOnUse("glass", glass);
  v.FieldLoadedOnUse("glassRight", glassRight);
  v.FieldLoadedOnUse("glassLeft", glassLeft);
  v.FieldLoadedOnUse("right", right);
  v.FieldLoadedOnUse("left", left);
  v.FieldLoadedOnUse("stairs", stairs);
  v.FieldLoadedOnUse("door", door);
  v.FieldLoadedOnUse("bigger", bigger);
  v.FieldLoadedOnUse("smaller", smaller);
}

void MapMaker::Utilities::VisitFields(engine::FieldVisitor& v) {
  v.Field("addAfter", addAfter);
  v.Field("addBefore", addBefore);
  // The member is called del because delete is a C++ keyword; the stored field goes by this
  // string.
  v.Field("delete", del);
}

void MapMaker::Part::VisitFields(engine::FieldVisitor& v) {
  v.Field("partIndex", partIndex);
  v.Field("type", type);
  v.Field("hasDoor", hasDoor);
  v.Field("utilities", utilities);
}

void MapMaker::VisitFields(engine::FieldVisitor& v) {
  v.Field("spawnTarget", spawnTarget);
  v.Field("generateMap", generateMap);
  v.Field("parts", parts);
  v.Field("prefabList", prefabList);
}

// --- geometry ---------------------------------------------------------------------

float MapMaker::SizeLength(Size size) {
  switch (size) {
    case Size::Small:
      return 4.0f;
    case Size::Medium:
      return 6.0f;
    case Size::Large:
      return 8.0f;
    case Size::Huge:
      return 16.0f;
  }
  return 0.0f;
}

// The enum value is the index into prefabList. The signed cast lets the range test reject negative
// values, and the pointer returned points into the list, so it must not be kept across a change to
// it.
const engine::TemplateRef* MapMaker::GetPrefab(PartIndex partIndex, Type type) const {
  const auto index = static_cast<int>(partIndex);
  if (index < 0 || index >= static_cast<int>(prefabList.size())) return nullptr;
  const Prefabs& p = prefabList[static_cast<size_t>(index)];
  switch (type) {
    case Type::Straight:
      return &p.straight;
    case Type::Glass:
      return &p.glass;
    case Type::GlassRight:
      return &p.glassRight;
    case Type::GlassLeft:
      return &p.glassLeft;
    case Type::Right:
      return &p.right;
    case Type::Left:
      return &p.left;
    case Type::Stairs:
      return &p.stairs;
    case Type::Bigger:
      return &p.bigger;
    case Type::Smaller:
      return &p.smaller;
  }
  return nullptr;
}

Vec3 MapMaker::GetRelativeDirection(const Vec3& direction, bool clockwise) {
  // World space is left-handed, and the cross product is written out in that
  // frame's form: forward x down = right.
  const Vec3 b = clockwise ? engine::axis::kDown : engine::axis::kUp;
  const Vec3& a = direction;
  // For the direction (0, 0, 1) and b = (0, -1, 0), x becomes 0 - 1 * -1 = 1 and the rest 0,
  // giving (1, 0, 0), a right turn. With b up, the sign flips.
  return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Only turns depend on the room size: half its length ahead and half to the side. A Medium right
// turn along +z moves the anchor by (3, 0, 3). Stairs go 10 ahead and 4 up, and the remaining
// types go 5 ahead in any room.
Vec3 MapMaker::PositionToAdd(Size size, Type type, const Vec3& direction) {
  const float s = SizeLength(size);
  switch (type) {
    case Type::Right:
      return direction * (s / 2.0f) + GetRelativeDirection(direction, true) * (s / 2.0f);
    case Type::Left:
      return direction * (s / 2.0f) + GetRelativeDirection(direction, false) * (s / 2.0f);
    case Type::Stairs:
      return direction * 10.0f + engine::axis::kUp * 4.0f;
    case Type::Straight:
    case Type::Glass:
    case Type::GlassRight:
    case Type::GlassLeft:
    case Type::Bigger:
    case Type::Smaller:
      break;
  }
  return direction * 5.0f;
}

// Uses the same quarter turn as PositionToAdd, so the next piece heads towards the side where the
// turn put its anchor.
Vec3 MapMaker::ChangedDirection(const Vec3& direction, Type type) {
  if (type == Type::Right) return GetRelativeDirection(direction, true);
  if (type == Type::Left) return GetRelativeDirection(direction, false);
  return direction;
}

// --- the building pass ------------------------------------------------------------------

std::vector<MapMaker::Placement> MapMaker::LayOut() const {
  std::vector<Placement> out;
  out.reserve(parts.size());
  Placement at;
  for (const Part& part : parts) {
    // A negative value becomes a huge unsigned one and fails the test below, so it counts as a
    // missing room kind and gets Small.
    const auto index = static_cast<size_t>(part.partIndex);
    at.size = index < prefabList.size() ? prefabList[index].size : Size::Small;
    // Stored before advancing, so each entry describes where its own piece starts. A Medium right
    // turn followed by two straights gives (0, 0, 0) facing +z, then (3, 0, 3) and (8, 0, 3), both
    // facing +x.
    out.push_back(at);
    at.position += PositionToAdd(at.size, part.type, at.direction);
    at.direction = ChangedDirection(at.direction, part.type);
  }
  return out;
}

bool MapMaker::ApplyUtilities() {
  bool changed = false;
  std::vector<Part> edited;
  edited.reserve(parts.size() + 2);
  for (const Part& part : parts) {
    const Utilities asked = part.utilities;
    if (asked.addAfter || asked.addBefore || asked.del) changed = true;
    // Deletion wins: a piece that also asks for copies is dropped without leaving any.
    if (asked.del) continue;
    Part copy = part;
    // Cleared before copying, so neither the piece nor its duplicates repeat the command on the
    // next validation. Asking for both before and after leaves three equal pieces in a row.
    copy.utilities = {};
    if (asked.addBefore) edited.push_back(copy);
    edited.push_back(copy);
    if (asked.addAfter) edited.push_back(copy);
  }
  parts = std::move(edited);
  return changed;
}

namespace {
// Prefers a template already held by the reference and loads by path otherwise; null means the
// reference names nothing or the load gave nothing.
std::shared_ptr<engine::Template> LoadPiece(const engine::TemplateRef& ref) {
  if (ref.asset) return ref.asset;
  if (ref.path.empty()) return nullptr;
  return engine::Resources::Load<engine::Template>(ref.path);
}
}  // namespace

int MapMaker::Build() {
  engine::Transform* parent = spawnTarget ? spawnTarget.get() : &transform();
  // A rebuild replaces the last one.
  while (parent->childCount() > 0) world().DestroyImmediate(&parent->GetChild(parent->childCount() - 1)->gameObject());

  // Holds one entry per part, so index i fits both lists. Parts without a template are laid out
  // too: skipping one leaves a gap, and the later pieces keep their places.
  const std::vector<Placement> layout = LayOut();
  int placed = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    const Placement& at = layout[i];
    const engine::Quat facing = engine::LookRotation(at.direction);
    const engine::TemplateRef* ref = GetPrefab(part.partIndex, part.type);
    auto piece = ref ? LoadPiece(*ref) : nullptr;
    if (!piece) {
      engine::log::Warn("track piece {} ({} {}) has no template; skipped", i,
                        static_cast<int>(part.partIndex), static_cast<int>(part.type));
      continue;
    }
    engine::GameObject* made = piece->Instantiate(world(), parent);
    // The two-digit prefix is the index in parts, so piece 3 is named "03 " plus its template's
    // name, and a skipped piece leaves its number unused.
    made->SetName(fmt::format("{:02} {}", i, made->name()));
    made->transform().SetLocalPosition(at.position);
    made->transform().SetLocalRotation(facing);
    ++placed;
    if (part.hasDoor) {
      const auto index = static_cast<size_t>(part.partIndex);
      auto door = index < prefabList.size() ? LoadPiece(prefabList[index].door) : nullptr;
      if (!door) {
        engine::log::Warn("track piece {} asks for a door but its room kind has none", i);
        // The piece itself is already placed and counted; only its door is left out.
        continue;
      }
      engine::GameObject* d = door->Instantiate(world(), &made->transform());
      // The door is a child of the piece, so a zero local position puts it at the piece's anchor,
      // turned the same way.
      d->transform().SetLocalPosition(Vec3(0.0f));
      d->transform().SetLocalRotation(engine::kIdentity);
    }
  }
  return placed;
}

void MapMaker::OnValidate() {
  if (!engine::Editing::IsActive()) return;
  // Runs on every validation, before the build, so a track generated in the same pass already has
  // the edited list.
  ApplyUtilities();
  if (generateMap) {
    // Reset before building, so a validation that happens during Build would not start another
    // one.
    generateMap = false;
    Build();
  }
}

}  // namespace game
