// pellomar-track OUT.json --pieces "Small Straight *2, Small Right door, Medium Bigger, Medium Stairs"
//                [--name "Level 12"] [--kinds Assets/Prefabs/Track/Kinds]
// Lays the pieces out end to end from the room kinds' templates and writes a
// whole level template: its MapController (route points through every piece,
// the route's length, empty enemy, extra-enemy and scenery slots) and the
// MapMaker that holds the track, so the level can be rebuilt later with
//   pellomar-edit OUT.json --set 'MapMaker.parts=[...]' --set MapMaker.generateMap=true
// See game/world/track_builder.h for the track text.
#include "engine/assets/editing.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "engine/scene/world.h"
#include "game/shared/content_types.h"
#include "game/world/map_maker.h"
#include "game/world/track_builder.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  CLI::App app{"pellomar-track: build a level template from a track"};
  std::string output, pieces, name, kinds = "Assets/Prefabs/Track/Kinds";
  app.add_option("output", output, "Level template file to write")->required();
  app.add_option("--pieces", pieces, "The track: \"<rooms> <type> [door] [*N], ...\"")->required();
  app.add_option("--name", name, "Name of the level's root object (default: the file's name)");
  app.add_option("--kinds", kinds, "Template whose MapMaker holds the room kinds' pieces");
  CLI11_PARSE(app, argc, argv);

  game::RegisterContentTypes();
  if (name.empty()) name = std::filesystem::path(output).stem().string();

  std::vector<game::MapMaker::Part> parts;
  std::vector<std::string> problems;
  if (!game::TrackBuilder::Parse(pieces, parts, problems)) {
    for (const auto& p : problems) std::cout << "--pieces: " << p << "\n";
    return 1;
  }
  engine::LoadErrors errors;
  auto kindsTemplate = engine::Resources::Load<engine::Template>(kinds, errors);
  if (!kindsTemplate) {
    for (const auto& l : errors.Lines()) std::cout << l << "\n";
    return 1;
  }
  const auto* source = kindsTemplate->roots().empty() ? nullptr : kindsTemplate->roots()[0]->GetComponent<game::MapMaker>();
  if (!source) {
    std::cout << kinds << ": expected a template whose root has a MapMaker with the prefabList\n";
    return 1;
  }

  engine::World world;
  world.MakeCurrent();
  // Under an inactive holder nothing wakes: the tool runs no game logic.
  engine::GameObject* holder = world.CreateObject("Building");
  holder->SetActive(false);
  engine::Editing::Scope editing;
  engine::GameObject* level = game::TrackBuilder::BuildLevel(world, &holder->transform(), name, parts, source->prefabList);

  engine::TemplateWriter::Ids ids;
  // The pieces are written as placed copies of their templates.
  const std::string text = engine::TemplateWriter::ToText(
      engine::TemplateWriter::WriteTemplate(*level, ids, engine::Editing::Placements()));
  const std::string temp = output + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();  // a write that fails on the final flush must not be renamed over the output
    if (f.fail()) {
      std::cout << output << ": cannot be written\n";
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, output, ec);
  if (ec) {
    std::cout << output << ": cannot be written: " << ec.message() << "\n";
    return 1;
  }
  std::cout << "wrote " << output << ": " << parts.size() << " pieces\n";
  return 0;
}
