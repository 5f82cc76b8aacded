#include "engine/assets/validate_command.h"

#include "engine/assets/asset_file_reader.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/template.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// The top-level keys only a template or scene has.
bool LooksLikeTemplate(const std::string& text) {
  if (!Template::NestingWithinLimit(text)) return true;
  try {
    const auto doc = nlohmann::json::parse(text);
    return !doc.is_object() || doc.contains("root") || doc.contains("objects");
  } catch (const nlohmann::json::exception&) {
    return true;  // the template parser gives the error line
  }
}

bool HasTypeKey(const std::string& text) {
  try {
    const auto doc = nlohmann::json::parse(text);
    return doc.is_object() && doc.contains("type");
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

int RunValidate(const std::vector<std::string>& files, std::ostream& out, const ValidateHooks& hooks) {
  LoadErrors errors;
  auto checked = [&](const std::shared_ptr<Template>& t, LoadErrors& into) {
    if (t && hooks.checkTemplate) hooks.checkTemplate(*t, into);
  };
  for (const std::string& file : files) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
      // An open folder reads as an empty file, which would be reported as bad JSON.
      errors.Add(file, "", "is a folder; name the content files in it");
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      errors.Add(file, "", "cannot be opened");
      continue;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // The scene list is the one content file that is not a template or scene.
    if (text.find("\"scenes\"") != std::string::npos && text.find("\"objects\"") == std::string::npos &&
        text.find("\"root\"") == std::string::npos) {
      for (const std::string& scene : SceneLoader::ParseSceneList(text, file, errors)) {
        LoadErrors sceneErrors;
        auto t = Resources::Load<Template>(scene, sceneErrors);
        if (t && !t->isScene()) sceneErrors.Add(file, scene, "expected a scene, this is a template");
        checked(t, sceneErrors);
        errors.Append(sceneErrors);
      }
      continue;
    }
    if (LooksLikeTemplate(text) || std::filesystem::path(file).extension() != ".json") {
      checked(Template::Parse(text, file, Resources::ResourcePathOf(file), errors), errors);
      continue;
    }
    // Some other module's kind (animation clips, controllers ...): fine when
    // one of the loaders for the extension takes it; otherwise the problems
    // of the loader that came closest.
    std::optional<LoadErrors> closest;
    bool taken = false;
    for (AssetType kind : Resources::KindsFor(".json")) {
      if (kind == AssetTypeOf<Template>()) continue;
      LoadErrors attempt;
      if (Resources::LoadFile(kind, file, attempt) && attempt.empty()) {
        taken = true;
        break;
      }
      // A loader of another kind declines the file; its complaint is never the closest.
      if (AssetFileReader::OfAnotherType(attempt)) continue;
      if (!closest || attempt.size() < closest->size()) closest = attempt;
    }
    if (taken) continue;
    if (!HasTypeKey(text) && hooks.checkSettings && hooks.checkSettings(file, text, errors)) continue;
    if (!HasTypeKey(text)) {
      errors.Add(file, "", "not a content file (expected a template, a scene, the scene list, a settings file or an asset with a \"type\")");
    } else if (closest && !closest->empty())
      errors.Append(*closest);
    else
      Template::Parse(text, file, Resources::ResourcePathOf(file), errors);
  }
  if (errors.empty()) {
    out << "ok\n";
    return 0;
  }
  for (const std::string& line : errors.Lines()) out << line << "\n";
  return 1;
}

}  // namespace engine
