/*
 * Finds assets by resource path under one root folder and shares those already loaded. Load
 * reduces the path to a cache key, returns the live asset if there is one, and otherwise runs the
 * loader registered for the kind on the file it finds. A kind's loader therefore has to be
 * registered before its assets are asked for. Failures are added to the caller's LoadErrors, and
 * the result is null or empty.
 */
#include "engine/assets/resources.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <map>
#include <system_error>

#ifndef PELLOMAR_ASSET_ROOT
// Used when the build defines no folder; being relative, it depends on the working directory.
#define PELLOMAR_ASSET_ROOT "assets"
#endif

namespace engine {
namespace {

struct LoaderEntry {
  std::string typeName;
  std::string extension;
  Resources::Loader loader;
};

// The build's asset folder, unless PELLOMAR_ASSET_ROOT names another: the
// content tools then bake a copy of the tree (tools/make_content.sh in a
// scratch clone) against that copy's own templates.
std::filesystem::path DefaultRoot() {
  const char* chosen = std::getenv("PELLOMAR_ASSET_ROOT");
  // A variable that is set but empty counts as not set.
  return (chosen && *chosen) ? std::filesystem::path(chosen) : std::filesystem::path(PELLOMAR_ASSET_ROOT);
}

struct State {
  std::map<AssetType, LoaderEntry> loaders;
  // Registration order, which the map above loses because it sorts by type; KindsFor reports kinds
  // in this order.
  std::vector<AssetType> order;
  // Keyed by kind and by the path without "Assets/" and extension. An entry whose asset is gone
  // stays until Load next asks for that key, so readers have to test for expiry.
  std::map<std::pair<AssetType, std::string>, std::weak_ptr<void>> cache;
  std::vector<std::pair<AssetType, std::string>> loading;  // for files that refer back to themselves
  std::filesystem::path root = DefaultRoot();
};

State& S() {
  // Built on the first call, so a loader may be registered from another file's static
  // initialization. The state has no lock of its own.
  static State state;
  return state;
}

// "Assets/Levels/A" and "Levels/A" name the same asset.
std::string Normalize(std::string_view path) {
  std::string p(path);
  // Slashes are turned first, so that "Assets\Levels\A" loses its prefix too and becomes
  // "Levels/A".
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.rfind("Assets/", 0) == 0) p.erase(0, 7);
  return p;
}

// The cache key of a resource path: "Levels/A.json" and "Levels/A" are one asset.
std::string CacheKey(const LoaderEntry& entry, std::string_view resourcePath) {
  std::string key = Normalize(resourcePath);
  if (key.size() > entry.extension.size() && key.ends_with(entry.extension)) key.resize(key.size() - entry.extension.size());
  return key;
}

}  // namespace

void Resources::RegisterLoader(AssetType type, std::string typeName, std::string extension, Loader loader) {
  // Has to be tested before the assignment below creates the entry. Registering a kind again
  // replaces its loader but keeps its place in the order.
  if (!S().loaders.count(type)) S().order.push_back(type);
  S().loaders[type] = {std::move(typeName), std::move(extension), std::move(loader)};
}

std::vector<AssetType> Resources::KindsFor(std::string_view extension) {
  std::vector<AssetType> out;
  for (AssetType t : S().order)
    if (S().loaders[t].extension == extension) out.push_back(t);
  return out;
}

// Neither looks in the cache nor stores the result, so each call reads the file anew and returns
// an asset separate from the one Load shares.
std::shared_ptr<void> Resources::LoadFile(AssetType type, const std::filesystem::path& file, LoadErrors& errors) {
  auto it = S().loaders.find(type);
  if (it == S().loaders.end()) {
    errors.Add(file.string(), "", "no loader is registered for this kind of asset");
    return nullptr;
  }
  const Loader loader = it->second.loader;
  try {
    return loader(file, ResourcePathOf(file), errors);
  } catch (const std::exception& e) {
    errors.Add(file.string(), "", fmt::format("could not be read: {}", e.what()));
    return nullptr;
  }
}

bool Resources::HasLoader(AssetType type) { return S().loaders.count(type) != 0; }

std::string Resources::TypeName(AssetType type) {
  auto it = S().loaders.find(type);
  return it == S().loaders.end() ? std::string("asset") : it->second.typeName;
}

void Resources::SetRoot(std::filesystem::path root) { S().root = std::move(root); }
const std::filesystem::path& Resources::Root() { return S().root; }

std::filesystem::path Resources::FileFor(std::string_view resourcePath, std::string_view extension) {
  const std::string rel = Normalize(resourcePath);
  // Tested on the text itself, since on Windows a path with a leading slash but no drive does not
  // count as absolute.
  if (rel.empty() || rel.front() == '/') return {};
  std::filesystem::path p(rel);
  if (p.is_absolute() || p.has_root_name()) return {};
  // Whole segments are compared: "A..B" is accepted, while "Levels/../A" is refused even though it
  // would end up inside the root.
  for (const auto& part : p)
    if (part == "..") return {};
  std::filesystem::path file = S().root / p;
  // The extension is added, not replaced. "Level 1.5" has the extension ".5", so with ".json" it
  // becomes "Level 1.5.json".
  if (!extension.empty() && file.extension() != extension) file += std::string(extension);
  return file;
}

std::string Resources::ResourcePathOf(const std::filesystem::path& file) {
  std::error_code ec;
  // The weak form also accepts a file that does not exist yet, and resolves links and ".." so both
  // paths can be compared segment by segment.
  const auto full = std::filesystem::weakly_canonical(file, ec);
  const auto root = std::filesystem::weakly_canonical(S().root, ec);
  if (ec) return {};
  // With the root /game/assets, /game/assets/Levels/A.json becomes "Levels/A.json" and is returned
  // as "Assets/Levels/A". A file elsewhere gives a path starting with "..".
  auto rel = full.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return {};
  rel.replace_extension();
  return "Assets/" + rel.generic_string();
}

namespace {

const LoaderEntry* EntryFor(AssetType type, std::string_view resourcePath, LoadErrors& errors) {
  auto it = S().loaders.find(type);
  // The pointer outlives later registrations of other kinds, since std::map does not move its
  // elements on insertion.
  if (it != S().loaders.end()) return &it->second;
  errors.Add(std::string(resourcePath), "", "no loader is registered for this kind of asset");
  return nullptr;
}

// The file of an asset of `entry`'s kind, empty (with the reason added) when
// the path leaves Assets/ or names no file.
std::filesystem::path ExistingFile(const LoaderEntry& entry, std::string_view resourcePath, LoadErrors& errors) {
  std::filesystem::path file = Resources::FileFor(resourcePath, entry.extension);
  if (file.empty()) {
    errors.Add(std::string(resourcePath), "", fmt::format("expected a {} path inside Assets/", entry.typeName));
    return {};
  }
  std::error_code ec;
  // With an error code, a path that cannot be examined is reported as missing instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    errors.Add(file.string(), "", fmt::format("missing {} '{}'", entry.typeName, resourcePath));
    return {};
  }
  return file;
}

}  // namespace

bool Resources::Exists(AssetType type, std::string_view resourcePath, LoadErrors& errors) {
  const LoaderEntry* entry = EntryFor(type, resourcePath, errors);
  return entry && !ExistingFile(*entry, resourcePath, errors).empty();
}

std::shared_ptr<void> Resources::Load(AssetType type, std::string_view resourcePath, LoadErrors& errors) {
  State& s = S();
  const LoaderEntry* found = EntryFor(type, resourcePath, errors);
  if (!found) return nullptr;
  const LoaderEntry& entry = *found;
  const std::string key = CacheKey(entry, resourcePath);
  auto cacheKey = std::make_pair(type, key);
  if (auto c = s.cache.find(cacheKey); c != s.cache.end()) {
    if (auto live = c->second.lock()) return live;
    s.cache.erase(c);
  }
  // If A's loader loads B and B's loader loads A, the second request for A arrives here: A is not
  // cached until its loader returns, but it is on the loading stack. Without this test the two
  // would recurse without end.
  if (std::find(s.loading.begin(), s.loading.end(), cacheKey) != s.loading.end()) {
    errors.Add(FileFor(resourcePath, entry.extension).string(), "",
               fmt::format("{} '{}' refers back to itself", entry.typeName, resourcePath));
    return nullptr;
  }
  const std::filesystem::path file = ExistingFile(entry, resourcePath, errors);
  if (file.empty()) return nullptr;
  // Pushed after the early returns above, so none of them leaves an entry behind.
  s.loading.push_back(cacheKey);
  // The loader is copied: loading may register more loaders.
  const Loader loader = entry.loader;
  std::shared_ptr<void> asset;
  try {
    asset = loader(file, "Assets/" + key, errors);
  } catch (const std::exception& e) {
    errors.Add(file.string(), "", fmt::format("could not be read: {}", e.what()));
    asset = nullptr;
  }
  // Also reached when the loader threw a std::exception. Nested loads have removed their own
  // entries by now, so the last one is this asset's.
  s.loading.pop_back();
  // A failed load stores nothing, so the next request tries the file again.
  if (asset) s.cache[cacheKey] = asset;
  return asset;
}

bool Resources::IsLoaded(AssetType type, std::string_view resourcePath) {
  auto entry = S().loaders.find(type);
  if (entry == S().loaders.end()) return false;
  auto it = S().cache.find(std::make_pair(type, CacheKey(entry->second, resourcePath)));
  // An expired entry counts as not loaded and is left in place; Load removes it.
  return it != S().cache.end() && !it->second.expired();
}

std::vector<std::string> Resources::Loaded(AssetType type) {
  std::vector<std::string> out;
  for (const auto& [key, weak] : S().cache)
    if (key.first == type && !weak.expired()) out.push_back("Assets/" + key.second);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine
