// TrackBuilder: track text to MapMaker parts, and a level built around them.
#include "game/world/track_builder.h"

#include "engine/scene/world.h"
#include "game/world/map_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace game {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative char values.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Returns views into `text`, so the text must outlive them. Empty stretches are dropped: "a,,b"
// split at commas gives "a" and "b". The loop runs one past the last character to flush the final
// stretch.
std::vector<std::string_view> Split(std::string_view text, auto isSeparator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isSeparator(text[i])) {
      if (i > start) out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Expects a word already in lower case, and leaves `out` alone when nothing matches.
bool ReadRooms(const std::string& word, MapMaker::PartIndex& out) {
  static const std::pair<const char*, MapMaker::PartIndex> kNames[] = {
      {"small", MapMaker::PartIndex::SmallRooms},      {"smallrooms", MapMaker::PartIndex::SmallRooms},
      {"medium", MapMaker::PartIndex::MediumRooms},    {"mediumrooms", MapMaker::PartIndex::MediumRooms},
      {"big", MapMaker::PartIndex::BigRooms},          {"large", MapMaker::PartIndex::BigRooms},
      {"bigrooms", MapMaker::PartIndex::BigRooms},     {"huge", MapMaker::PartIndex::HugeRooms},
      {"hugerooms", MapMaker::PartIndex::HugeRooms},   {"outside", MapMaker::PartIndex::OutsideBasic},
      {"outsidebasic", MapMaker::PartIndex::OutsideBasic}};
  for (const auto& [name, value] : kNames)
    if (word == name) {
      out = value;
      return true;
    }
  return false;
}

// Matches against the enum's registered names, so a newly registered type can be read without a
// change here.
bool ReadType(const std::string& word, MapMaker::Type& out) {
  for (const engine::EnumEntry& e : engine::EnumEntriesOf<MapMaker::Type>())
    if (word == Lower(e.name)) {
      out = static_cast<MapMaker::Type>(e.value);
      return true;
    }
  return false;
}

// Upper limit for one piece's repeat; it bounds how many parts a short text can produce.
constexpr int kMaxRepeat = 100;

}  // namespace

// Collects parts in a local list and goes on after a bad piece, so one call reports problems from
// several pieces. On success the list replaces whatever `parts` held.
bool TrackBuilder::Parse(std::string_view text, std::vector<MapMaker::Part>& parts, std::vector<std::string>& errors) {
  const size_t before = errors.size();
  std::vector<MapMaker::Part> read;
  const auto pieces = Split(text, [](char c) { return c == ',' || c == '\n' || c == ';'; });
  int number = 0;
  for (std::string_view piece : pieces) {
    const auto words = Split(piece, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    if (words.empty()) continue;
    // Blank pieces are skipped before this, so "Small Straight,, Big Left" numbers its pieces 1
    // and 2.
    ++number;
    auto fail = [&](const std::string& why) {
      std::string shown(piece);
      // The piece holds at least one word here, so both searches find a character and the erases
      // stay in range.
      shown.erase(0, shown.find_first_not_of(" \t\r"));
      shown.erase(shown.find_last_not_of(" \t\r") + 1);
      errors.push_back(fmt::format("piece {} '{}': {}", number, shown, why));
    };
    MapMaker::Part part;
    int repeat = 1;
    if (words.size() < 2) {
      fail("expected <rooms> <type>, e.g. 'Small Straight'");
      continue;
    }
    if (!ReadRooms(Lower(words[0]), part.partIndex)) {
      fail(fmt::format("unknown rooms '{}' (expected Small, Medium, Big, Huge or Outside)", words[0]));
      continue;
    }
    if (!ReadType(Lower(words[1]), part.type)) {
      fail(fmt::format("unknown type '{}' (expected Straight, Glass, GlassRight, GlassLeft, Right, Left, Stairs, "
                       "Bigger or Smaller)",
                       words[1]));
      continue;
    }
    bool ok = true;
    // Stops at the piece's first bad word, giving one error per piece. Options may come in any
    // order, and a later repeat replaces an earlier one: "*2 *3" gives 3.
    for (size_t w = 2; w < words.size() && ok; ++w) {
      const std::string word = Lower(words[w]);
      if (word == "door") {
        part.hasDoor = true;
      } else if (word[0] == '*' || word[0] == 'x') {
        const char* first = word.data() + 1;
        const char* last = word.data() + word.size();
        auto [end, ec] = std::from_chars(first, last, repeat);
        // The whole rest of the word must be a number: "*12" passes, "*2a" stops before the end, a
        // bare "*" has no digits, and "*0" and "*101" are out of range.
        if (ec != std::errc() || end != last || repeat < 1 || repeat > kMaxRepeat) {
          fail(fmt::format("'{}' is not a repeat from *1 to *{}", words[w], kMaxRepeat));
          ok = false;
        }
      } else {
        fail(fmt::format("unknown word '{}' (expected door or *N)", words[w]));
        ok = false;
      }
    }
    if (!ok) continue;
    for (int r = 0; r < repeat; ++r) read.push_back(part);
  }
  if (number == 0) errors.push_back("the track has no pieces");
  // Compared with the count on entry, because the caller's list may already hold lines from
  // elsewhere.
  if (errors.size() != before) return false;
  parts = std::move(read);
  return true;
}

// Relies on layout[i] describing parts[i]. A turn adds two points, the middle and then the exit;
// other pieces add one, so Straight, Right gives three.
std::vector<engine::Vec3> TrackBuilder::RoutePoints(const MapMaker& maker) {
  std::vector<engine::Vec3> points;
  const auto layout = maker.LayOut();
  for (size_t i = 0; i < layout.size(); ++i) {
    const MapMaker::Placement& at = layout[i];
    const MapMaker::Type type = maker.parts[i].type;
    if (type == MapMaker::Type::Right || type == MapMaker::Type::Left)
      points.push_back(at.position + at.direction * (MapMaker::SizeLength(at.size) / 2.0f));
    points.push_back(at.position + MapMaker::PositionToAdd(at.size, type, at.direction));
  }
  return points;
}

engine::GameObject* TrackBuilder::BuildLevel(engine::World& world, engine::Transform* parent, const std::string& name,
                                             const std::vector<MapMaker::Part>& parts,
                                             const std::vector<MapMaker::Prefabs>& prefabList) {
  // The order below matters: the maker gets its target, parts and prefabs before Build, and the
  // route points exist before the route is measured.
  engine::GameObject* root = world.CreateObject(name, parent);
  auto* map = root->AddComponent<MapController>();
  auto* maker = root->AddComponent<MapMaker>();
  engine::GameObject* track = world.CreateObject("Track", &root->transform());
  engine::GameObject* route = world.CreateObject("Route", &root->transform());
  engine::GameObject* enemies = world.CreateObject("Enemies", &root->transform());
  engine::GameObject* extra = world.CreateObject("AdditionalEnemies", &root->transform());
  engine::GameObject* buildings = world.CreateObject("Buildings", &root->transform());
  maker->spawnTarget = &track->transform();
  maker->parts = parts;
  maker->prefabList = prefabList;
  maker->Build();
  const auto points = RoutePoints(*maker);
  // Two-digit padding gives Point00, Point01 and so on, created in running order.
  for (size_t i = 0; i < points.size(); ++i)
    world.CreateObject(fmt::format("Point{:02}", i), &route->transform())->transform().SetLocalPosition(points[i]);
  map->movementSlot = &route->transform();
  map->enemySlot = &enemies->transform();
  map->additionalEnemiesSlot = &extra->transform();
  map->buildingsSlot = buildings;
  // Needs movementSlot set and its points in place, so it comes last.
  map->moveDistance = map->MeasureRoute();
  return root;
}

}  // namespace game
