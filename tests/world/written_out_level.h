#pragma once
// A shipped template (a level, the player) as the game places it: every placed
// copy written out in full, as JSON, for the content tests to read.
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "game/shared/content_types.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace world_test {

// `name` is the asset path without ".json"; load problems go to `problems` when given.
inline nlohmann::json LoadWrittenOut(const std::string& name, std::string* problems = nullptr) {
  game::RegisterContentTypes();
  engine::LoadErrors errors;
  auto level = engine::Template::LoadFile(std::filesystem::path(PELLOMAR_SOURCE_DIR) / "assets" / (name + ".json"),
                                          errors);
  if (problems)
    for (const std::string& line : errors.Lines()) *problems += line + "\n";
  if (!level || level->roots().size() != 1) return nlohmann::json();
  engine::TemplateWriter::Ids ids(level->ids().begin(), level->ids().end());
  return nlohmann::json::parse(engine::TemplateWriter::WriteTemplate(*level->roots().front(), ids).dump());
}

// The node with this id anywhere under `node`, or null.
inline const nlohmann::json* ById(const nlohmann::json& node, int id) {
  if (node.value("id", -1) == id) return &node;
  if (node.contains("children"))
    for (const nlohmann::json& c : node["children"])
      if (const nlohmann::json* f = ById(c, id)) return f;
  return nullptr;
}

}  // namespace world_test
