#include "engine/assets/template_document.h"

#include "engine/assets/json_parse.h"
#include "engine/assets/template.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

bool TemplateDocument::StampOf(const std::filesystem::path& file, Stamp& stamp) {
  std::error_code ec;
  stamp.modified = std::filesystem::last_write_time(file, ec);
  if (ec) return false;
  stamp.size = std::filesystem::file_size(file, ec);
  return !ec;
}

std::shared_ptr<const TemplateDocument> TemplateDocument::Read(const std::filesystem::path& file) {
  auto doc = std::make_shared<TemplateDocument>();
  doc->file_ = file;
  // Stamped before reading: an edit during the read leaves the stamp stale,
  // so the document is read again rather than kept half old.
  if (!StampOf(file, doc->stamp_)) return doc;
  std::ifstream in(file, std::ios::binary);
  if (!in) return doc;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  // As the ordinary load: the quick reader stops at the loader's depth, and
  // only text it gives up on is scanned for depth before nlohmann reads it.
  if (!ParseJsonQuickly(s, doc->json_, Template::kMaxBracketDepth)) {
    if (!Template::NestingWithinLimit(s)) return doc;
    doc->json_ = nlohmann::json::parse(s.begin(), s.end(), nullptr, false);
  }
  doc->ok_ = !doc->json_.is_discarded();
  return doc;
}

TemplateDocument::~TemplateDocument() { ReleaseJson(json_); }

bool TemplateDocument::StillCurrent() const {
  Stamp now;
  return StampOf(file_, now) && now == stamp_;
}

}  // namespace engine
