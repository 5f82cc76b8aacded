/*
 * Turns the text of one JSON asset file into fields, gathering problems in a LoadErrors list that
 * the caller owns. Parse has to succeed first, since SetAside and ReadFields both work on the
 * json_ it leaves. SetAside must run before ReadFields, so that the values it takes out do not
 * reach the field reader.
 */
#include "engine/assets/asset_file_reader.h"

#include "engine/assets/json_field_reader.h"
#include "engine/assets/json_disposal.h"
#include "engine/assets/json_parse.h"
#include "engine/assets/template.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace engine {

// The list may already hold problems from elsewhere, so its size is noted here and ok() compares
// against that count.
AssetFileReader::AssetFileReader(std::string file, std::string kind, LoadErrors& errors)
    : file_(std::move(file)), kind_(std::move(kind)), errors_(errors), before_(errors.size()) {}

AssetFileReader::~AssetFileReader() { DisposeJsonLater(json_); }

bool AssetFileReader::ReadText(const std::filesystem::path& file, std::string& text, LoadErrors& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.Add(file.string(), "", "cannot be opened");
    return false;
  }
  std::ostringstream buffer;
  // An empty file inserts nothing and sets buffer's failbit, but str() still gives an empty string
  // and the call returns true.
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

std::string AssetFileReader::JsonMessage(const std::exception& e) {
  std::string m = e.what();
  if (!m.empty() && m[0] == '[')
    if (auto close = m.find("] "); close != std::string::npos) m.erase(0, close + 2);
  return m;
}

// The first dot must also be the one before "type": in "AnimationClip.type" (18 characters) it
// sits at 13, which is 18 - 5. A nested "Material.a.type" has an earlier dot and does not count.
bool AssetFileReader::OfAnotherType(const LoadErrors& attempt) {
  // A complaint about the top-level "type" ("AnimationClip.type"): a kind
  // that wants another type, or one that has no "type" at all.
  for (const LoadError& e : attempt.errors())
    if (e.place.ends_with(".type") && e.place.find('.') == e.place.size() - 5 && e.place.find('[') == std::string::npos)
      return true;
  return false;
}

bool AssetFileReader::Parse(std::string_view text, std::string_view type) {
  // The same bound as templates: a hostile file cannot exhaust the stack.
  if (!Template::NestingWithinLimit(text)) {
    errors_.Add(file_, "", "nested deeper than this loader accepts");
    return false;
  }
  try {
    json_ = ParseJson(text);
  } catch (const Json::exception& e) {
    errors_.Add(file_, "", fmt::format("bad JSON: {}", JsonMessage(e)));
    return false;
  }
  if (!json_.is_object()) {
    errors_.Add(file_, "", fmt::format("expected the {}'s fields {{...}}, got {}", kind_, DescribeJson(json_)));
    return false;
  }
  if (type.empty()) return true;
  auto it = json_.find("type");
  if (it == json_.end()) {
    Fail("type", fmt::format("expected \"{}\" (the file's kind), got nothing", type));
    return false;
  }
  if (!it->is_string() || it->get<std::string>() != type) {
    Expected("type", fmt::format("\"{}\"", type), *it);
    return false;
  }
  json_.erase(it);
  return true;
}

// Entry i belongs to element i, and an element that is no object still gets an empty entry to keep
// the two in step. When the list is absent or no array the result has no entries at all.
std::vector<std::optional<AssetFileReader::Json>> AssetFileReader::SetAside(std::string_view list, std::string_view key) {
  std::vector<std::optional<Json>> out;
  auto it = json_.find(std::string(list));
  if (it == json_.end() || !it->is_array()) return out;
  for (Json& element : *it) {
    auto found = element.is_object() ? element.find(std::string(key)) : element.end();
    if (element.is_object() && found != element.end()) {
      out.emplace_back(std::move(*found));
      element.erase(found);
    } else {
      out.emplace_back();
    }
  }
  return out;
}

void AssetFileReader::ReadFields(const std::function<void(FieldVisitor&)>& visit) {
  JsonFieldReader reader(file_, errors_);
  reader.ReadRecord(json_, kind_, visit);
}

// A place starting with an index joins the kind without a dot: "[0]" gives "Material[0]", "color"
// gives "Material.color".
void AssetFileReader::Fail(std::string_view place, const std::string& message) {
  std::string where = kind_;
  if (!place.empty()) where += fmt::format("{}{}", place.front() == '[' ? "" : ".", place);
  errors_.Add(file_, std::move(where), message);
}

void AssetFileReader::Expected(std::string_view place, std::string_view what, const Json& got) {
  Fail(place, fmt::format("expected {}, got {}", what, DescribeJson(got)));
}

}  // namespace engine
