#include "engine/scene/tags.h"

#include "engine/log/log.h"

#include <array>
#include <deque>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

struct TagTable {
  std::mutex mutex;
  // A deque: names handed out by reference stay put while new tags are added.
  std::deque<std::string> names{"Untagged"};
  std::unordered_map<std::string, Tag> ids{{"Untagged", Tags::kUntagged}};
};

TagTable& SharedTagTable() {
  static TagTable table;
  return table;
}

// The built-in slots every project starts with. A game names its own layers
// (from slot 8 up) with Layers::Define once at start-up, before content loads.
std::array<std::string, Layers::kCount>& LayerNames() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

Tag Tags::Get(std::string_view name) {
  auto& t = SharedTagTable();
  std::lock_guard lock(t.mutex);
  if (auto it = t.ids.find(std::string(name)); it != t.ids.end()) return it->second;
  if (t.names.size() > std::numeric_limits<Tag>::max()) {
    // Content can name tags freely; a full table must not wrap onto old ids.
    log::Error("tag '{}' refused: the tag table is full", name);
    return kUntagged;
  }
  const Tag id = static_cast<Tag>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(t.names.back(), id);
  return id;
}

const std::string& Tags::Name(Tag tag) {
  auto& t = SharedTagTable();
  std::lock_guard lock(t.mutex);
  return tag < t.names.size() ? t.names[tag] : t.names[0];
}

int Layers::NameToLayer(std::string_view name) {
  const auto& names = LayerNames();
  for (int i = 0; i < kCount; ++i)
    if (!names[i].empty() && names[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string empty;
  return layer >= 0 && layer < kCount ? LayerNames()[layer] : empty;
}

bool Layers::Define(int layer, std::string_view name) {
  if (layer < 0 || layer >= kCount) return false;
  LayerNames()[layer] = std::string(name);
  return true;
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    const int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace engine
