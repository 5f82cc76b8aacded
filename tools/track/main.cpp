// pellomar-track OUT.json --pieces "Small Straight *2, Small Right door, Medium Bigger, Medium Stairs"
//                [--name "Level 12"] [--kinds Assets/Prefabs/Track/Kinds]
// Lays the pieces out end to end from the room kinds' templates and writes a
// whole level template: its MapController (route points through every piece,
// the route's length, empty enemy, extra-enemy and scenery slots) and the
// MapMaker that holds the track, so the level can be rebuilt later with
//   pellomar-edit OUT.json --set 'MapMaker.parts=[...]' --set MapMaker.generateMap=true
// See game/world/track_builder.h for the track text.
//
// pellomar-track --overview OUT.png LEVEL.json... [--size 320x640] [--columns 8]
// Draws the level from above (tools/track/overview_picture.h); several levels
// make a contact sheet of tiles. A file that is not a level, a bad size or a
// picture that cannot be written exits with 2.
#include "engine/assets/editing.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "engine/scene/world.h"
#include "game/shared/content_types.h"
#include "game/world/map_maker.h"
#include "game/world/track_builder.h"
#include "tools/track/level_overview.h"
#include "tools/track/overview_picture.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

constexpr int kBadInput = 2;

// "WxH", each side from 64 to 4096 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    size_t used = 0;
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  return width >= 64 && width <= 4096 && height >= 64 && height <= 4096;
}

int DrawOverview(const std::vector<std::string>& levels, const std::string& picture, const std::string& size,
                 int columns) {
  int width = 0, height = 0;
  if (!ParseSize(size, width, height)) {
    std::cerr << "--size " << size << ": expected WIDTHxHEIGHT, each from 64 to 4096 pixels\n";
    return kBadInput;
  }
  std::vector<tools::LevelOverview> overviews;
  for (const std::string& level : levels) {
    std::string problem;
    auto overview = tools::LevelOverview::Read(level, problem);
    if (!overview) {
      std::cerr << problem << "\n";
      return kBadInput;
    }
    overviews.push_back(std::move(*overview));
  }
  // One level is one picture; several are tiles of a sheet, row by row.
  const int across = std::clamp(columns, 1, static_cast<int>(overviews.size()));
  const int down = static_cast<int>((overviews.size() + across - 1) / across);
  tools::PixelCanvas sheet(across * width, down * height, tools::OverviewPicture::kBackground);
  for (size_t i = 0; i < overviews.size(); ++i)
    sheet.Paste(tools::OverviewPicture::Draw(overviews[i], width, height), static_cast<int>(i % across) * width,
                static_cast<int>(i / across) * height);
  std::string error;
  if (!sheet.WritePng(picture, &error)) {
    std::cerr << error << "\n";
    return kBadInput;
  }
  if (overviews.size() == 1) {
    std::cout << "wrote " << picture << ": " << overviews[0].name << ", " << overviews[0].enemies.size()
              << " enemies, " << overviews[0].obstacles.size() << " obstacle parts\n";
  } else {
    std::cout << "wrote " << picture << ": " << overviews.size() << " levels\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"pellomar-track: build a level template from a track, or draw a level from above"};
  std::vector<std::string> files;
  std::string pieces, name, kinds = "Assets/Prefabs/Track/Kinds", overview, size = "320x640";
  int columns = 8;
  app.add_option("files", files, "Level template file to write (--pieces), or the levels to draw (--overview)")
      ->required();
  app.add_option("--pieces", pieces, "The track: \"<rooms> <type> [door] [*N], ...\"");
  app.add_option("--name", name, "Name of the level's root object (default: the file's name)");
  app.add_option("--kinds", kinds, "Template whose MapMaker holds the room kinds' pieces");
  app.add_option("--overview", overview, "Draw the level in FILE from above into this PNG");
  app.add_option("--size", size, "The overview's size in pixels, WIDTHxHEIGHT (default 320x640); a tile's with several levels");
  app.add_option("--columns", columns, "Tiles across when several levels are drawn (default 8)");
  CLI11_PARSE(app, argc, argv);

  game::RegisterContentTypes();
  if (!overview.empty()) return DrawOverview(files, overview, size, columns);
  if (pieces.empty() || files.size() != 1) {
    std::cout << "one level file and --pieces are needed to build a level (or --overview OUT.png to draw levels)\n";
    return 1;
  }
  const std::string& output = files.front();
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
