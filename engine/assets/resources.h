#pragma once
// The resource cache: assets by resource path ("Assets/Levels/Level 3"), each
// kind loaded by a loader its module registers. Assets are shared; the cache
// holds them weakly, so an asset nothing references any more is released at
// once and loaded again from its file when next asked for.
#include "engine/assets/load_errors.h"
#include "engine/scene/field_visitor.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
 public:
  // Reads one file into an asset; adds its problems to `errors` and returns
  // null when the file does not fit.
  using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file,
                                                     const std::string& resourcePath, LoadErrors& errors)>;

  // `extension` includes the dot (".json").
  static void RegisterLoader(AssetType type, std::string typeName, std::string extension, Loader loader);
  template <class T>
  static void RegisterLoader(std::string typeName, std::string extension,
                             std::function<std::shared_ptr<T>(const std::filesystem::path&, const std::string&,
                                                               LoadErrors&)>
                                 loader) {
    RegisterLoader(AssetTypeOf<T>(), std::move(typeName), std::move(extension),
                   [loader = std::move(loader)](const std::filesystem::path& f, const std::string& p,
                                                LoadErrors& e) -> std::shared_ptr<void> { return loader(f, p, e); });
  }
  static bool HasLoader(AssetType type);
  // The kinds whose files end in `extension`, in registration order.
  static std::vector<AssetType> KindsFor(std::string_view extension);
  // Reads one file with the kind's loader, bypassing the cache (for checks).
  static std::shared_ptr<void> LoadFile(AssetType type, const std::filesystem::path& file, LoadErrors& errors);
  static std::string TypeName(AssetType type);

  // The folder "Assets/" stands for (assets/ in the source tree by default,
  // or the folder the environment's PELLOMAR_ASSET_ROOT names).
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  // "Assets/Levels/Level 3" -> <root>/Levels/Level 3.json. Empty when the
  // path leaves the asset folder (absolute, or through "..").
  static std::filesystem::path FileFor(std::string_view resourcePath, std::string_view extension);
  // The resource path of a file under the root ("Assets/Levels/Level 3"), or
  // empty when the file lies elsewhere.
  static std::string ResourcePathOf(const std::filesystem::path& file);

  // The cached asset, or the asset freshly loaded. On failure: null, the
  // problems added to `errors`, and nothing cached, so whatever the game
  // already holds stays as it was.
  static std::shared_ptr<void> Load(AssetType type, std::string_view resourcePath, LoadErrors& errors);
  template <class T>
  static std::shared_ptr<T> Load(std::string_view resourcePath, LoadErrors& errors) {
    return std::static_pointer_cast<T>(Load(AssetTypeOf<T>(), resourcePath, errors));
  }
  // Same, writing any problems to the log.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view resourcePath) {
    LoadErrors errors;
    auto asset = Load<T>(resourcePath, errors);
    errors.Log();
    return asset;
  }

  // Whether Load would find a file for the asset, without reading it; the
  // reason added to `errors` when not.
  static bool Exists(AssetType type, std::string_view resourcePath, LoadErrors& errors);

  static bool IsLoaded(AssetType type, std::string_view resourcePath);
  template <class T>
  static bool IsLoaded(std::string_view resourcePath) {
    return IsLoaded(AssetTypeOf<T>(), resourcePath);
  }
  // Resource paths of the live assets of one kind, sorted.
  static std::vector<std::string> Loaded(AssetType type);
  template <class T>
  static std::vector<std::string> Loaded() {
    return Loaded(AssetTypeOf<T>());
  }
};

}  // namespace engine
