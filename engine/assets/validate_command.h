#pragma once
// `pellomar --validate FILE...`: checks content files (templates, scenes and
// the scene list) and prints "ok" or one line per problem. Returns the exit
// code: 0 when every file is fine, 1 otherwise.
#include <ostream>
#include <string>
#include <vector>

namespace engine {

int RunValidate(const std::vector<std::string>& files, std::ostream& out);

}  // namespace engine
