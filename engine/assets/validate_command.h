#pragma once
// `pellomar --validate FILE...`: checks content files (templates, scenes and
// the scene list) and prints "ok" or one line per problem. Returns the exit
// code: 0 when every file is fine, 1 otherwise.
#include "engine/assets/load_errors.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

class Template;

// What the game adds to the check, knowing more than the engine does.
struct ValidateHooks {
  // Runs on every template and scene that parsed: records that name other
  // files by a name of their own rather than by a reference field.
  std::function<void(const Template&, LoadErrors&)> checkTemplate;
  // Offered a JSON file that is no template, scene, scene list or typed asset
  // (a settings file); returns false when it does not know the file either.
  std::function<bool(const std::string& file, const std::string& text, LoadErrors&)> checkSettings;
};

int RunValidate(const std::vector<std::string>& files, std::ostream& out, const ValidateHooks& hooks = {});

}  // namespace engine
