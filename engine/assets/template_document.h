#pragma once
// A template file read and parsed as JSON, not yet made into prototypes:
// the part of loading a template that touches neither a world nor the
// resource cache, so it may run on any thread. It remembers the size and
// modification time the file had when read, so a holder can tell whether the
// file has been edited since.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class TemplateDocument {
 public:
  struct Stamp {
    std::filesystem::file_time_type modified{};
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };

  // Never throws; a file that cannot be read or parsed gives a document that
  // is not ok(), and the ordinary load then reports why.
  static std::shared_ptr<const TemplateDocument> Read(const std::filesystem::path& file);
  // The file's stamp now; false when it cannot be looked at.
  static bool StampOf(const std::filesystem::path& file, Stamp& stamp);
  ~TemplateDocument();

  bool ok() const { return ok_; }
  const std::filesystem::path& file() const { return file_; }
  const nlohmann::json& json() const { return json_; }
  const Stamp& stamp() const { return stamp_; }
  // The file on disk still has the size and time it was read with.
  bool StillCurrent() const;

 private:
  std::filesystem::path file_;
  nlohmann::json json_;
  Stamp stamp_;
  bool ok_ = false;
};

}  // namespace engine
