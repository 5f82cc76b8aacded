#include "engine/assets/validate_command.h"

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/assets/template.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace engine {

int RunValidate(const std::vector<std::string>& files, std::ostream& out) {
  LoadErrors errors;
  for (const std::string& file : files) {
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
        errors.Append(sceneErrors);
      }
      continue;
    }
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
