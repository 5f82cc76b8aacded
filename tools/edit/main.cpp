// pellomar-edit FILE [--set Component.field=value]... [--run Component.Method]...
// The editing tool the content tools (collider ring, wall grid, coin row ...)
// run through: see engine/assets/edit_command.h.
#include "engine/assets/edit_command.h"
#include "game/shared/content_types.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
  CLI::App app{"pellomar-edit: edit a template or scene file"};
  engine::EditRequest request;
  app.add_option("file", request.file, "Template or scene file")->required();
  app.add_option("--set", request.sets, "Component.field=value, or Path/To/Object:Component.field=value");
  app.add_option("--run", request.runs, "Editor command Component.Method, run after the edit callbacks");
  app.add_option("-o,--output", request.output, "Write here instead of over the file");
  CLI11_PARSE(app, argc, argv);

  game::RegisterContentTypes();
  return engine::RunEdit(request, std::cout);
}
