#include "engine/assets/template_document.h"

#include "engine/assets/json_disposal.h"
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
  // A document that fails is loaded the ordinary way, which reports why.
  std::string why;
  doc->ok_ = Template::ReadJson(s, doc->json_, why);
  return doc;
}

TemplateDocument::~TemplateDocument() { DisposeJsonLater(json_); }

bool TemplateDocument::StillCurrent() const {
  Stamp now;
  return StampOf(file_, now) && now == stamp_;
}

}  // namespace engine
